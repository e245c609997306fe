/*
 * Opens a pseudo-terminal pair and moves bytes through its printer end, leaving the terminal end
 * to the code under test. Both constructors open the pair and look up the terminal's device path;
 * the one taking a port name also links that name to the device in a temporary folder and points
 * BRANDEL_DEVICE_DIR there. Receive and Drain both wait for input before each read, but differ in
 * when they give up.
 */
#include "PtyPair.h"

#include "PollUntil.h"
#include "RetryOnInterrupt.h"

#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace {

using platform::posix::UniqueFd;

// Opens a pair into the two owners; `settings` for the terminal end, or the default ones.
void OpenPair(UniqueFd &printer, UniqueFd &terminal, const termios *settings)
{
    int printerFd = -1;
    int terminalFd = -1;
    // openpty's settings parameter is not const in glibc's declaration.
    termios copy{};
    if (settings != nullptr) {
        copy = *settings;
    }
    if (::openpty(&printerFd, &terminalFd, nullptr, settings != nullptr ? &copy : nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    printer.Reset(printerFd);
    terminal.Reset(terminalFd);
}

std::string TerminalName(int terminal)
{
    char name[256] = {};
    if (::ttyname_r(terminal, name, sizeof name) != 0) {
        throw std::runtime_error("ttyname_r failed");
    }
    return name;
}

} // namespace

PtyPair::PtyPair(const std::string &portName) : m_portName(portName)
{
    OpenPair(m_printer, m_terminal, nullptr);
    m_devicePath = TerminalName(m_terminal.Get());
    m_linkFolder.emplace("brandel-test");
    if (::symlink(m_devicePath.c_str(), (m_linkFolder->Path() / m_portName).c_str()) != 0) {
        throw std::runtime_error("symlink failed");
    }
    ::setenv("BRANDEL_DEVICE_DIR", m_linkFolder->Path().c_str(), 1);
}

PtyPair::PtyPair(Raw)
{
    termios raw{};
    ::cfmakeraw(&raw);
    OpenPair(m_printer, m_terminal, &raw);
    m_devicePath = TerminalName(m_terminal.Get());
}

PtyPair::~PtyPair() = default;

void PtyPair::Send(std::string_view bytes) const
{
    // A write may take only part of the bytes, so the rest is offered again until none is left.
    while (!bytes.empty()) {
        const ssize_t n =
            platform::posix::RetryOnInterrupt([&] { return ::write(m_printer.Get(), bytes.data(), bytes.size()); });
        if (n <= 0) {
            throw std::runtime_error("printer write failed");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string PtyPair::Receive(std::size_t count, std::chrono::milliseconds timeout) const
{
    // One deadline covers the whole call, so bytes that trickle in do not extend it; on timeout
    // the bytes received so far are returned.
    const auto deadline = platform::posix::Clock::now() + timeout;
    std::string received;
    while (received.size() < count) {
        const auto ready = platform::posix::WaitFor(m_printer.Get(), POLLIN, deadline);
        if (ready.revents == 0) {
            break;
        }
        // Each read asks for no more than is still missing, so surplus bytes stay queued for the
        // next call: with count 5000, a full first read of 4096 leaves 904 to ask for.
        char buffer[4096];
        const ssize_t n = platform::posix::RetryOnInterrupt(
            [&] { return ::read(m_printer.Get(), buffer, std::min(sizeof buffer, count - received.size())); });
        if (n <= 0) {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(n));
    }
    return received;
}

std::string PtyPair::Drain(std::chrono::milliseconds quiet) const
{
    std::string received;
    char buffer[256];
    // The deadline is renewed before each read, so a steady sender keeps this loop going with no
    // upper limit.
    while (platform::posix::WaitFor(m_printer.Get(), POLLIN, platform::posix::Clock::now() + quiet).revents != 0) {
        const ssize_t n =
            platform::posix::RetryOnInterrupt([&] { return ::read(m_printer.Get(), buffer, sizeof buffer); });
        if (n <= 0) {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(n));
    }
    return received;
}

void PtyPair::HangUp()
{
    m_printer.Reset();
}

// Byte i is (offset + i) % 251, so Pattern(3, 250) holds 250, 0, 1. The part of Pattern(n) that
// starts at k equals a pattern made with offset k, which lets a test check a stream piece by
// piece.
std::string Pattern(std::size_t length, std::size_t offset)
{
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        // 251 is prime, so the pattern does not repeat at any power-of-two stride.
        bytes[i] = static_cast<char>((offset + i) % 251);
    }
    return bytes;
}
