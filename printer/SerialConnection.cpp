#include "SerialConnection.h"

#include "Brandel.h"
#include "PortProbe.h"

#include <poll.h>

#include <algorithm>
#include <climits>

namespace printer {
namespace {

// The library's notice that bytes came needs no answer: the bytes are read after the wait.
LRESULT IgnoreMessages(HWND, unsigned int, WPARAM, LPARAM)
{
    return 0;
}

ComPortSettings SettingsOf(const SerialPortSpec &spec)
{
    ComPortSettings settings{};
    settings.baudRate = spec.baudRate;
    settings.dataBits = spec.dataBits;
    settings.parity = static_cast<int>(spec.parity);
    settings.stopBits = spec.stopBits == 1 ? 0 : 1;
    settings.flowControl = spec.handshake == Handshake::RtsCts ? 1 : 0;
    return settings;
}

} // namespace

SerialConnection::SerialConnection(const SerialPortSpec &spec) : m_description(FormatPortSpec(spec))
{
    m_window = CreateMessageWindow(IgnoreMessages, nullptr);
    if (!m_window)
        throw ConnectionError(m_description + ": cannot wait for the port's messages");
    const ComPortSettings settings = SettingsOf(spec);
    if (DLLfunc_COM_OPEN(m_window, spec.name.c_str(), &settings) != 1) {
        // Closed first: the probe must not find the library's own lock.
        DLLfunc_Serial_Close();
        DestroyWindow(m_window);
        throw ConnectionError(m_description + ": " + DescribePortProblem(ProbeSerialPort(spec.name)));
    }
}

SerialConnection::~SerialConnection()
{
    DLLfunc_Serial_Close();
    DestroyWindow(m_window);
}

void SerialConnection::Send(std::span<const std::uint8_t> bytes, Deadline)
{
    // The library bounds a write itself (a second per byte the printer does not take).
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const std::size_t part = std::min<std::size_t>(bytes.size() - sent, UINT_MAX);
        if (DLLfunc_Serial_WriteData(reinterpret_cast<const char *>(bytes.data() + sent),
                                     static_cast<unsigned int>(part)) != 1)
            throw ConnectionError(m_description + ": the printer took no data");
        sent += part;
    }
}

std::size_t SerialConnection::Receive(std::span<std::uint8_t> buffer, Deadline deadline)
{
    if (buffer.empty())
        return 0;
    const unsigned int size = static_cast<unsigned int>(std::min<std::size_t>(buffer.size(), INT_MAX));
    for (;;) {
        const int n = DLLfunc_Serial_ReadData(reinterpret_cast<char *>(buffer.data()), size);
        if (n < 0)
            throw ConnectionError(m_description + ": the port is no longer open");
        if (n > 0)
            return static_cast<std::size_t>(n);
        // Nothing yet: the library's message says when bytes came.
        const auto waited = platform::posix::WaitFor(MessageWindowFd(m_window), POLLIN, deadline);
        if (waited.error != 0)
            throw ConnectionError(m_description + ": cannot wait for the port");
        if (waited.revents == 0)
            return 0;
        DispatchWindowMessages(m_window);
    }
}

void SerialConnection::Discard()
{
    char sink[512];
    while (DLLfunc_Serial_ReadData(sink, sizeof sink) > 0) {
    }
    DispatchWindowMessages(m_window);
}

} // namespace printer
