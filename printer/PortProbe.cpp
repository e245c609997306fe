#include "PortProbe.h"

#include "DeviceGroup.h"
#include "RetryOnInterrupt.h"
#include "SerialDeviceLock.h"
#include "SerialDevicePath.h"
#include "SerialDeviceUsers.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

namespace printer {
namespace {

using platform::posix::RetryOnInterrupt;
using platform::posix::UniqueFd;
using Kind = PortProblem::Kind;

// Debian's groups for serial ports and for printers: the advice when the device's own group lets
// nobody in (root's group, or no read and write for the group).
constexpr const char *kSerialGroup = "dialout";
constexpr const char *kPrinterGroup = "lp";

PortProblem Problem(Kind kind, const std::string &device = {})
{
    PortProblem problem;
    problem.kind = kind;
    problem.device = device;
    return problem;
}

PortProblem PermissionDenied(const std::string &device, const struct stat *info, const char *usualGroup)
{
    PortProblem problem = Problem(Kind::PermissionDenied, device);
    DeviceGroup group = GroupThatOpens(info, usualGroup);
    problem.group = std::move(group.name);
    problem.membership = group.membership;
    return problem;
}

// The command name the kernel keeps for a process; empty when it is gone.
std::string ProcessName(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/comm";
    const UniqueFd fd(RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }));
    char name[64];
    const ssize_t length = fd ? RetryOnInterrupt([&] { return ::read(fd.Get(), name, sizeof name); }) : -1;
    if (length <= 0)
        return {};
    std::string text(name, static_cast<std::size_t>(length));
    if (text.back() == '\n')
        text.pop_back();
    return text;
}

PortProblem Held(const std::string &device, pid_t pid)
{
    PortProblem problem = Problem(Kind::Held, device);
    if (pid > 0) {
        problem.holderPid = pid;
        problem.holderName = ProcessName(pid);
    }
    return problem;
}

// The path with every link followed; empty, with the error, when some part of it is missing or
// closed to us.
std::string RealPath(const std::string &path, int &error)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), std::free);
    error = real ? 0 : errno;
    return real ? std::string(real.get()) : std::string();
}

// What a link leads to, for a link that leads nowhere; the path itself for anything else. A
// relative target (by-id links read ../../ttyUSB0) is named from the link's folder.
std::string LinkTarget(const std::string &path)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length <= 0)
        return path;
    const std::filesystem::path leadsTo(std::string(target, static_cast<std::size_t>(length)));
    if (leadsTo.is_absolute())
        return leadsTo.string();
    return (std::filesystem::path(path).parent_path() / leadsTo).lexically_normal().string();
}

// What a serial device's open that failed with `error` tells.
PortProblem OpenFailure(const std::string &device, const struct stat &info, int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return PermissionDenied(device, &info, kSerialGroup);
    case EBUSY: // TIOCEXCL, and the holders this user can see were looked for before
        return Problem(Kind::Marked, device);
    case ENXIO:
    case ENODEV:
    case EIO: // a ttyS placeholder with no UART
        return Problem(Kind::NoHardware, device);
    case ENOENT:
        return Problem(Kind::NoSuchPort, device);
    default: {
        PortProblem problem = Problem(Kind::OtherError, device);
        problem.error = error;
        return problem;
    }
    }
}

} // namespace

PortProblem ProbeSerialPort(const std::string &portName)
{
    const std::string path = platform::SerialDevicePath(portName, std::getenv(platform::kDeviceDirVariable));
    if (path.empty())
        return Problem(Kind::NoSuchPort);
    int error = 0;
    const std::string real = RealPath(path, error);
    struct stat info {};
    if (real.empty() || ::stat(real.c_str(), &info) != 0) {
        if (real.empty() && error == EACCES)
            return PermissionDenied(path, nullptr, kSerialGroup);
        return Problem(Kind::NoSuchPort, LinkTarget(path));
    }
    if (!S_ISCHR(info.st_mode))
        return Problem(Kind::NotSerial, real);
    // Asked before the holders: another program letting go would not let this user in.
    const int accessError = ::faccessat(AT_FDCWD, real.c_str(), R_OK | W_OK, AT_EACCESS) == 0 ? 0 : errno;
    if (accessError == EACCES || accessError == EPERM)
        return PermissionDenied(real, &info, kSerialGroup);
    if (const std::optional<pid_t> holder = platform::LockHolder(real))
        return Held(real, *holder);
    if (const pid_t holder = platform::ProcessWithDeviceOpen(real, info.st_rdev); holder != 0)
        return Held(real, holder);
    // The library opened it a moment ago, or tried to: one more open changes nothing on the line.
    const UniqueFd fd(
        RetryOnInterrupt([&] { return ::open(real.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); }));
    const int openError = errno;
    if (!fd)
        return OpenFailure(real, info, openError);
    if (RetryOnInterrupt([&] { return ::flock(fd.Get(), LOCK_EX | LOCK_NB); }) != 0)
        return Held(real, 0);
    int marked = 0;
    if (::ioctl(fd.Get(), TIOCGEXCL, &marked) != 0)
        return Problem(Kind::NotSerial, real);
    if (marked != 0)
        return Held(real, 0);
    return Problem(Kind::SettingsRefused, real);
}

std::optional<PortProblem> ProbeUsbDevices(const std::vector<std::string> &devices)
{
    for (const std::string &device : devices) {
        struct stat info {};
        if (::stat(device.c_str(), &info) != 0)
            continue;
        const UniqueFd fd(
            RetryOnInterrupt([&] { return ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); }));
        const int error = errno;
        if (fd)
            continue;
        if (error == EACCES || error == EPERM)
            return PermissionDenied(device, &info, kPrinterGroup);
        if (error == EBUSY) {
            int ignored = 0;
            const std::string real = RealPath(device, ignored);
            return Held(device, real.empty() ? 0 : platform::ProcessWithDeviceOpen(real, info.st_rdev));
        }
    }
    return std::nullopt;
}

} // namespace printer
