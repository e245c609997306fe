/*
 * Opens a pseudo-terminal pair and plays the printer on one end of it. The constructor opens both
 * ends and keeps the device path for the port, Drain and SendToPort work on the printer end, and
 * the destructor closes both.
 */
#include "PseudoTerminal.h"

#include <array>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace nabrel::test {

PseudoTerminal::PseudoTerminal()
{
    std::array<char, 128> name{};
    termios raw{};
    ::cfmakeraw(&raw);
    // The raw settings apply from the start, so neither echo nor newline translation alters the
    // bytes.
    if (::openpty(&m_printer, &m_device, name.data(), &raw, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    ::fcntl(m_printer, F_SETFL, ::fcntl(m_printer, F_GETFL) | O_NONBLOCK);
    m_devicePath = name.data();
}

PseudoTerminal::~PseudoTerminal()
{
    ::close(m_printer);
    ::close(m_device);
}

std::string PseudoTerminal::Drain() const
{
    std::string received;
    std::array<char, 256> buffer{};
    pollfd entry{m_printer, POLLIN, 0};
    // Each pass waits up to 50 ms for more, so the loop ends at the first silence of that length.
    while (::poll(&entry, 1, 50) > 0) {
        const ssize_t n = ::read(m_printer, buffer.data(), buffer.size());
        if (n <= 0) {
            break;
        }
        received.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return received;
}

void PseudoTerminal::SendToPort(const std::string &bytes) const
{
    // A short write counts as a failure too, since the rest would be missing from the test's data.
    if (::write(m_printer, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        throw std::runtime_error("write to pseudo-terminal failed");
    }
}

} // namespace nabrel::test
