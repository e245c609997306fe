#include "SerialDevice.h"

#include "RetryOnInterrupt.h"
#include "SerialDeviceUsers.h"
#include "WriteAll.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>

namespace platform {

using posix::RetryOnInterrupt;
using posix::UniqueFd;

namespace {

// The device behind links such as BRANDEL_DEVICE_DIR/COM3: lock files and
// other processes' descriptors name the device itself.
std::string RealPath(const std::string &path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), std::free);
    return real ? std::string(real.get()) : std::string();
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
        m_lock = std::move(other.m_lock);
        m_markedBy = other.m_markedBy;
    }
    return *this;
}

SerialDevice SerialDevice::Open(const std::string &path)
{
    const std::string real = RealPath(path);
    struct stat info {};
    if (real.empty() || ::stat(real.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        return {};
    }
    // Lock file and /proc before our own open, which on a real port already
    // raises the modem lines. Someone may still open it between the look and
    // our open: flock and TIOCEXCL catch those that use them.
    std::optional<SerialDeviceLock> lock = SerialDeviceLock::Take(real);
    if (!lock || OpenedByAnotherProcess(real, info.st_rdev)) {
        return {};
    }
    UniqueFd fd(RetryOnInterrupt([&] { return ::open(real.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); }));
    if (!fd) {
        return {};
    }
    // TIOCEXCL does not stop root, and the flock of another open description
    // does.
    int marked = 0;
    if (RetryOnInterrupt([&] { return ::flock(fd.Get(), LOCK_EX | LOCK_NB); }) != 0 ||
        ::ioctl(fd.Get(), TIOCGEXCL, &marked) != 0) {
        return {};
    }
    // A mark is someone else's while anyone else has the device open: refuse,
    // and leave it. With the flock and the lock file ours and nobody else
    // holding the device, it is nobody's: a holder killed before its close
    // leaves it on a pseudo-terminal, which lives on with its far end. Only
    // root gets this far past a mark; it becomes ours and goes with our close.
    if (marked != 0 && OpenedByAnotherProcess(real, info.st_rdev)) {
        return {};
    }
    if (::ioctl(fd.Get(), TIOCEXCL) != 0) {
        return {};
    }
    return SerialDevice(std::move(fd), std::move(*lock), ::getpid());
}

bool SerialDevice::Configure(const LineSettings &settings) const
{
    return Change([&](termios2 &t) { return ApplyLineSettings(t, settings); }, settings.flowMode == kHardwareHandshake);
}

bool SerialDevice::SetHandshake(bool on) const
{
    return Change(
        [&](termios2 &t) {
            SetHardwareHandshake(t, on);
            return true;
        },
        on);
}

bool SerialDevice::Change(const std::function<bool(termios2 &)> &change, bool raiseDtr) const
{
    termios2 t{};
    if (::ioctl(m_fd.Get(), TCGETS2, &t) != 0 || !change(t)) {
        return false;
    }
    if (RetryOnInterrupt([&] { return ::ioctl(m_fd.Get(), TCSETS2, &t); }) != 0) {
        return false;
    }
    return !raiseDtr || RaiseDtr(m_fd.Get());
}

bool SerialDevice::DiscardInput() const
{
    return ::ioctl(m_fd.Get(), TCFLSH, TCIFLUSH) == 0;
}

std::size_t SerialDevice::Write(const char *data, std::size_t length, std::chrono::microseconds perByte,
                                int cancelFd) const
{
    const posix::Deadline deadline = posix::Clock::now() + perByte * static_cast<long long>(length);
    return posix::WriteAll(m_fd.Get(), data, length, {.deadline = deadline, .cancelFd = cancelFd}).written;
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
    const ssize_t n = RetryOnInterrupt([&] { return ::read(m_fd.Get(), buffer, limit); });
    if (n > 0) {
        return {static_cast<std::size_t>(n), false};
    }
    // End of file: an adapter pulled out, or the far end of a terminal closed.
    return {0, n == 0 || DeviceGone(errno)};
}

void SerialDevice::Close()
{
    if (m_fd) {
        if (m_markedBy == ::getpid()) {
            ::ioctl(m_fd.Get(), TIOCNXCL);
        }
        m_fd.Reset();
    }
    m_lock.Release();
}

} // namespace platform
