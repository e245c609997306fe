#pragma once

#include "Connection.h"
#include "PortSpec.h"

#include <memory>

namespace printer {

// The connection a port description names; ConnectionError when it cannot be opened by then.
std::unique_ptr<Connection> OpenConnection(const PortSpec &spec, Deadline deadline);

} // namespace printer
