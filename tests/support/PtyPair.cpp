#include "PtyPair.h"

#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

PtyPair::PtyPair(const std::string &portName) : m_portName(portName)
{
    if (::openpty(&m_printer, &m_terminal, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    char name[256] = {};
    if (::ttyname_r(m_terminal, name, sizeof name) != 0) {
        throw std::runtime_error("ttyname_r failed");
    }
    m_devicePath = name;
    char dir[] = "/tmp/brandel-test-XXXXXX";
    if (::mkdtemp(dir) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_dir = dir;
    if (::symlink(m_devicePath.c_str(), (m_dir + '/' + m_portName).c_str()) != 0) {
        throw std::runtime_error("symlink failed");
    }
    ::setenv("BRANDEL_DEVICE_DIR", m_dir.c_str(), 1);
}

PtyPair::~PtyPair()
{
    ::unlink((m_dir + '/' + m_portName).c_str());
    ::rmdir(m_dir.c_str());
    HangUp();
    ::close(m_terminal);
}

void PtyPair::Send(std::string_view bytes) const
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_printer, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error("printer write failed");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string PtyPair::Receive(std::size_t count, std::chrono::milliseconds timeout) const
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    std::string received;
    while (received.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd in{m_printer, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&in, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(m_printer, buffer, std::min(sizeof buffer, count - received.size()));
        if (n <= 0) {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(n));
    }
    return received;
}

void PtyPair::HangUp()
{
    if (m_printer >= 0) {
        ::close(m_printer);
        m_printer = -1;
    }
}

std::string Pattern(std::size_t length, std::size_t offset)
{
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        // 251 is prime, so the pattern does not repeat at any power-of-two stride.
        bytes[i] = static_cast<char>((offset + i) % 251);
    }
    return bytes;
}
