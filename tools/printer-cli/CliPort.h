#pragma once
// What the commands of printer-cli share: their exit statuses, and the port they talk to.

#include "Cancellation.h"
#include "Connection.h"
#include "PortSpec.h"

#include <memory>
#include <optional>
#include <string>

namespace printer::cli {

constexpr int kExitDone = 0;
constexpr int kExitNotDone = 1;
constexpr int kExitUsage = 2;

// The port given, else the one saved in the settings file; nothing (and a notice) when neither.
std::optional<PortSpec> PortToUse(const std::optional<PortSpec> &given, const std::optional<std::string> &iniPath);

// The connection to `spec` (as OpenConnection, within kConnectTime), which `cancel` ends from the
// start: a TCP connect to a host that does not answer included.
std::unique_ptr<Connection> OpenCancellable(const PortSpec &spec, const Cancellation &cancel);

} // namespace printer::cli
