/*
 * Picks the port a command talks to and opens it. A given port wins, and the settings file is then
 * not read at all.
 */
#include "CliPort.h"

#include "OpenConnection.h"
#include "PrinterQueries.h"
#include "TaskSettings.h"

#include <iostream>

namespace printer::cli {

std::optional<PortSpec> PortToUse(const std::optional<PortSpec> &given, const std::optional<std::string> &iniPath)
{
    if (given)
        return given;
    std::optional<PortSpec> saved = iniPath ? tasksettings::ReadPort(*iniPath) : std::nullopt;
    if (!saved)
        std::cerr << "printer-cli: no port is set up in " << iniPath.value_or("") << ": give --port WHERE\n";
    return saved;
}

std::unique_ptr<Connection> OpenCancellable(const PortSpec &spec, const Cancellation &cancel)
{
    // The deadline is a point in time fixed at this call, not a fresh allowance for later steps.
    return OpenConnection(spec, platform::posix::Clock::now() + kConnectTime, &cancel);
}

} // namespace printer::cli
