/*
 * Turns a parsed port description into an open link by picking the connection class that matches
 * the alternative the variant holds, and hands the caller sole ownership of it.
 */
#include "OpenConnection.h"

#include "SerialConnection.h"
#include "TcpConnection.h"
#include "UsbConnection.h"

namespace printer {

std::unique_ptr<Connection> OpenConnection(const PortSpec &spec, Deadline deadline, const Cancellation *cancel)
{
    std::unique_ptr<Connection> connection;
    if (const auto *serial = std::get_if<SerialPortSpec>(&spec))
        connection = std::make_unique<SerialConnection>(*serial);
    else if (const auto *tcp = std::get_if<TcpPortSpec>(&spec))
        connection = std::make_unique<TcpConnection>(*tcp, deadline, cancel); // only a connect waits long
    else
        connection = std::make_unique<UsbConnection>(std::get<UsbPortSpec>(spec));
    // Set for each kind of link, null included; the TCP link also got it in its constructor, where
    // the connect must already watch it.
    connection->SetCancellation(cancel);
    return connection;
}

} // namespace printer
