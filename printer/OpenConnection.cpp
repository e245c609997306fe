#include "OpenConnection.h"

#include "SerialConnection.h"
#include "TcpConnection.h"
#include "UsbConnection.h"

namespace printer {

std::unique_ptr<Connection> OpenConnection(const PortSpec &spec, Deadline deadline)
{
    if (const auto *serial = std::get_if<SerialPortSpec>(&spec))
        return std::make_unique<SerialConnection>(*serial);
    if (const auto *tcp = std::get_if<TcpPortSpec>(&spec))
        return std::make_unique<TcpConnection>(*tcp, deadline);
    return std::make_unique<UsbConnection>(std::get<UsbPortSpec>(spec));
}

} // namespace printer
