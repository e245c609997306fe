#include "SerialDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

template <typename Call> auto RetryOnEintr(Call call)
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) {
            return result;
        }
    }
}

bool RaiseDtr(int fd)
{
    const int bits = TIOCM_DTR;
    if (::ioctl(fd, TIOCMBIS, &bits) == 0) {
        return true;
    }
    const int error = errno;
    // A pseudo-terminal has no modem lines.
    return error == ENOTTY || error == EINVAL;
}

bool DeviceGone(int error)
{
    return error != EAGAIN && error != EWOULDBLOCK && error != EINTR;
}

} // namespace

SerialDevice &SerialDevice::operator=(SerialDevice &&other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = std::move(other.m_fd);
    }
    return *this;
}

SerialDevice SerialDevice::Open(const std::string &path)
{
    UniqueFd fd(RetryOnEintr([&] { return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); }));
    if (!fd) {
        return {};
    }
    // flock first: TIOCEXCL does not stop root, and the lock of another open
    // description does. Then TIOCEXCL for openers that never ask for the lock.
    if (RetryOnEintr([&] { return ::flock(fd.Get(), LOCK_EX | LOCK_NB); }) != 0) {
        return {};
    }
    if (::ioctl(fd.Get(), TIOCEXCL) != 0) {
        return {};
    }
    return SerialDevice(std::move(fd));
}

bool SerialDevice::Configure(const LineSettings &settings) const
{
    termios2 t{};
    if (::ioctl(m_fd.Get(), TCGETS2, &t) != 0 || !ApplyLineSettings(t, settings)) {
        return false;
    }
    if (RetryOnEintr([&] { return ::ioctl(m_fd.Get(), TCSETS2, &t); }) != 0) {
        return false;
    }
    return settings.flowMode != kHardwareHandshake || RaiseDtr(m_fd.Get());
}

bool SerialDevice::Purge() const
{
    return ::ioctl(m_fd.Get(), TCFLSH, TCIOFLUSH) == 0;
}

std::size_t SerialDevice::Write(const char *data, std::size_t length, std::chrono::microseconds perByte) const
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + perByte * static_cast<long long>(length);
    std::size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(m_fd.Get(), data + written, length - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        const int error = n < 0 ? errno : EAGAIN;
        if (error == EINTR) {
            continue;
        }
        if (error != EAGAIN && error != EWOULDBLOCK) {
            break;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd out{m_fd.Get(), POLLOUT, 0};
        const int timeout = left.count() > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(left.count());
        if (::poll(&out, 1, timeout) < 0 && errno != EINTR) {
            break;
        }
    }
    return written;
}

SerialDevice::ReadResult SerialDevice::BytesWaiting() const
{
    int waiting = 0;
    if (::ioctl(m_fd.Get(), FIONREAD, &waiting) != 0) {
        return {0, DeviceGone(errno)};
    }
    return {waiting > 0 ? static_cast<std::size_t>(waiting) : 0, false};
}

SerialDevice::ReadResult SerialDevice::Read(char *buffer, std::size_t limit) const
{
    if (limit == 0) {
        return {};
    }
    const ssize_t n = RetryOnEintr([&] { return ::read(m_fd.Get(), buffer, limit); });
    if (n > 0) {
        return {static_cast<std::size_t>(n), false};
    }
    // End of file: an adapter pulled out, or the far end of a terminal closed.
    return {0, n == 0 || DeviceGone(errno)};
}

void SerialDevice::Close()
{
    if (m_fd) {
        ::ioctl(m_fd.Get(), TIOCNXCL);
        m_fd.Reset();
    }
}

} // namespace platform
