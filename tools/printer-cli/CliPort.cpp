#include "CliPort.h"

#include "OpenConnection.h"
#include "PrinterQueries.h"
#include "TaskSettings.h"
#include "TcpConnection.h"

#include <iostream>

namespace printer::cli {

std::optional<PortSpec> PortToUse(const std::optional<PortSpec> &given, const std::optional<std::string> &iniPath)
{
    if (given)
        return given;
    std::optional<PortSpec> saved = iniPath ? tasksettings::ReadPort(*iniPath) : std::nullopt;
    if (!saved)
        std::cerr << "printer-cli: no port is set up in " << iniPath.value_or("") << ": give --port SPEC\n";
    return saved;
}

std::unique_ptr<Connection> OpenCancellable(const PortSpec &spec, const Cancellation &cancel)
{
    const Deadline deadline = platform::posix::Clock::now() + kConnectTime;
    // Only a TCP connect waits long enough for a Ctrl+C to need to end it.
    std::unique_ptr<Connection> connection;
    if (const auto *tcp = std::get_if<TcpPortSpec>(&spec))
        connection = std::make_unique<TcpConnection>(*tcp, deadline, &cancel);
    else
        connection = OpenConnection(spec, deadline);
    connection->SetCancellation(&cancel);
    return connection;
}

} // namespace printer::cli
