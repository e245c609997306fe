/*
 * Resolves a port name to a device path by trying the folder entry, the assignment files and the
 * COMn rule in turn; the first match wins. An empty string is the only failure signal.
 */
#include "SerialDevicePath.h"

#include <sys/stat.h>

#include <charconv>

namespace platform {

std::string SerialDevicePath(std::string_view portName, const char *deviceDir, const ComAssignmentFiles &files)
{
    if (portName.empty() || portName.find('/') != std::string_view::npos) {
        return {};
    }
    if (deviceDir != nullptr && *deviceDir != '\0') {
        std::string entry = std::string(deviceDir) + '/' + std::string(portName);
        // A dangling link still passes, so its path is returned and the later sources are not
        // tried.
        struct stat info {};
        // lstat: the entry itself counts, usually a link to /dev/ttyUSB0 or a pseudo-terminal.
        if (::lstat(entry.c_str(), &info) == 0) {
            return entry;
        }
    }
    if (std::optional<AssignedDevice> assigned = FindComAssignment(portName, files)) {
        return std::move(assigned->device);
    }
    constexpr std::string_view prefix = "COM";
    if (!portName.starts_with(prefix)) {
        return {};
    }
    const std::string_view digits = portName.substr(prefix.size());
    unsigned number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The empty test must precede front(). Refusing a leading zero keeps number at least 1, so the
    // unsigned subtraction below cannot wrap; COM3 gives /dev/ttyS2. The end test refuses COM3x,
    // where from_chars stops at the x without an error.
    if (digits.empty() || digits.front() == '0' || error != std::errc{} || end != digits.data() + digits.size()) {
        return {};
    }
    return "/dev/ttyS" + std::to_string(number - 1);
}

std::string SerialDevicePath(std::string_view portName, const char *deviceDir)
{
    return SerialDevicePath(portName, deviceDir, ComAssignmentFilesFromEnvironment());
}

} // namespace platform
