#include "SerialConnection.h"

#include "Brandel.h"
#include "CancellableWait.h"
#include "Cancellation.h"
#include "MsgWindowInternal.h"
#include "PartlySent.h"
#include "PortProbe.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>

namespace printer {
namespace {

// How long the library waits for the printer to take one byte.
constexpr std::chrono::milliseconds kByteTimeout{1000};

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
    settings.flowControl = spec.handshake == Handshake::RtsCts ? 1 : 0; // 0 keeps the device's: see the open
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
        MsgWindowDestroy(m_window);
        throw ConnectionError(m_description + ": " + DescribePortProblem(ProbeSerialPort(spec.name)));
    }
    // The open's "no handshake" keeps whatever RTS/CTS setting the device kept from its last use,
    // and a printer without CTS wired would take nothing under it.
    if (spec.handshake == Handshake::None && DLLfunc_Serial_SetHandshake(0) != 1) {
        DLLfunc_Serial_Close();
        MsgWindowDestroy(m_window);
        throw ConnectionError(m_description + ": the port opens but refuses to switch its RTS/CTS handshake off");
    }
}

SerialConnection::~SerialConnection()
{
    DLLfunc_Serial_Close();
    MsgWindowDestroy(m_window);
}

void SerialConnection::Send(std::span<const std::uint8_t> bytes, Deadline deadline)
{
    // One byte a write. The library says only whether a block went out at all, so this is how the
    // count of what went stays exact when the printer stops in the middle of a block. And the
    // library waits up to a second per byte of the block for a printer that takes nothing, and only
    // a close ends that wait early, so only a 1-byte block lets a Cancel or the deadline through
    // within a second and leaves the port open. 1 MB to printer-sim on a pseudo-terminal takes
    // 4.3 s (0.03 s in 4 KiB blocks), 240 KB/s: more than a line carries up to about 2 Mbaud.
    std::size_t sent = 0;
    const auto part = [&] { return SentPart{bytes.size(), sent}; };
    while (sent < bytes.size()) {
        if (m_cancel && m_cancel->IsCancelled())
            throw SendCancelled(m_description, "cancelled", part());
        const auto started = platform::posix::Clock::now();
        if (started >= deadline)
            throw SendFailed(m_description, "the printer did not take the data in time", part());
        const int written = DLLfunc_Serial_WriteData(reinterpret_cast<const char *>(bytes.data() + sent), 1);
        if (written < 0)
            throw SendFailed(m_description, "the port is no longer open", part());
        if (written == 1) {
            ++sent;
            continue;
        }
        // Nothing written before the byte's second was up: the port failed, it did not wait.
        if (platform::posix::Clock::now() - started < kByteTimeout / 2)
            throw SendFailed(m_description, sent == 0 ? "the printer took no data" : "the printer took no more data",
                             part());
    }
}

std::size_t SerialConnection::Receive(std::span<std::uint8_t> buffer, Deadline deadline)
{
    if (buffer.empty())
        return 0;
    const unsigned int size = static_cast<unsigned int>(std::min<std::size_t>(buffer.size(), INT_MAX));
    for (;;) {
        ThrowIfCancelled(m_cancel, m_description);
        const int n = DLLfunc_Serial_ReadData(reinterpret_cast<char *>(buffer.data()), size);
        if (n < 0)
            throw ConnectionError(m_description + ": the port is no longer open");
        if (n > 0)
            return static_cast<std::size_t>(n);
        // Nothing yet: the library's message says when bytes came.
        const CancellableWait waited = WaitUnlessCancelled(MessageWindowFd(m_window), POLLIN, deadline, m_cancel);
        if (waited.end == CancellableWait::End::Cancelled)
            throw OperationCancelled(m_description + ": cancelled");
        if (waited.end == CancellableWait::End::Failed)
            throw ConnectionError(m_description + ": cannot wait for the port");
        if (waited.end == CancellableWait::End::TimedOut)
            return 0;
        DispatchWindowMessages(m_window);
    }
}

void SerialConnection::Discard()
{
    // Only what had come, even while the printer keeps sending: after each burst the library's
    // thread waits for its message to be handled before it takes in more, and that is done below.
    char sink[512];
    while (DLLfunc_Serial_ReadData(sink, sizeof sink) > 0) {
    }
    DispatchWindowMessages(m_window);
}

} // namespace printer
