#pragma once

#include "Connection.h"
#include "PortSpec.h"

#include <memory>

namespace printer {

// The connection a port description names; ConnectionError when it cannot be opened by then.
// With `cancel`, the connect and every later Send and Receive watch it (OperationCancelled).
std::unique_ptr<Connection> OpenConnection(const PortSpec &spec, Deadline deadline,
                                           const Cancellation *cancel = nullptr);

} // namespace printer
