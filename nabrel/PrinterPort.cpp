#include "PrinterPort.h"

#include "DeviceId.h"
#include "RetryOnInterrupt.h"
#include "WriteAll.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace nabrel {
namespace {

// How long a write waits for a printer that has stopped taking bytes.
constexpr std::chrono::milliseconds kWriteStall(5000);

struct DirClose {
    void operator()(DIR *dir) const { ::closedir(dir); }
};

// The first line of a stand-in's device-ID file, if there is one.
std::optional<std::string> StandInDeviceId(const std::string &path)
{
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line)) {
        return std::nullopt;
    }
    return line;
}

// lp0, lp1, ... lp10 in numeric order.
std::vector<std::string> PrinterDeviceNames(const std::string &folder)
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, DirClose> dir(::opendir(folder.c_str()));
    if (!dir) {
        return names;
    }
    while (const dirent *entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.size() > 2 && name.starts_with("lp") &&
            std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return names;
}

platform::posix::UniqueFd OpenDevice(const std::string &path)
{
    return platform::posix::UniqueFd(platform::posix::RetryOnInterrupt(
        [&] { return ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }));
}

} // namespace

std::string DeviceFolderFromEnvironment()
{
    const char *folder = std::getenv("NABREL_DEVICE_DIR");
    return folder != nullptr && folder[0] != '\0' ? std::string(folder) : std::string("/dev/usb");
}

bool StandInsFromEnvironment()
{
    const char *folder = std::getenv("NABREL_DEVICE_DIR");
    return folder != nullptr && folder[0] != '\0';
}

PrinterPort::PrinterPort(std::string deviceFolder, DeviceIdReader readDeviceId, bool standIns)
    : m_folder(std::move(deviceFolder)), m_readDeviceId(std::move(readDeviceId)), m_standIns(standIns)
{
}

PrinterPort::~PrinterPort()
{
    Close();
}

bool PrinterPort::Open(const std::string &model)
{
    Close();
    for (const std::string &name : PrinterDeviceNames(m_folder)) {
        // Owned before the device-ID reading, which may throw: the descriptor never leaks.
        platform::posix::UniqueFd fd = OpenDevice(m_folder + "/" + name);
        if (!fd) {
            continue;
        }
        std::optional<std::string> deviceId = m_readDeviceId ? m_readDeviceId(fd.Get()) : std::nullopt;
        if (!deviceId && m_standIns) {
            deviceId = StandInDeviceId(m_folder + "/" + name + ".device-id");
        }
        if (deviceId && DeviceIdNamesModel(*deviceId, model)) {
            m_fd = std::move(fd);
            return true;
        }
    }
    return false;
}

bool PrinterPort::Write(const void *data, std::size_t length)
{
    if (!m_fd || data == nullptr) {
        return false;
    }
    // The limit is per wait, not for the whole block: a slow printer that keeps
    // taking bytes gets a large one in the end.
    return platform::posix::WriteAll(m_fd.Get(), data, length, {.stall = kWriteStall}).error == 0;
}

std::size_t PrinterPort::Read(void *buffer, std::size_t maxLength)
{
    if (!m_fd || buffer == nullptr || maxLength == 0) {
        return 0;
    }
    const ssize_t n = platform::posix::RetryOnInterrupt([&] { return ::read(m_fd.Get(), buffer, maxLength); });
    // EAGAIN: nothing has arrived; anything else reads as nothing too.
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void PrinterPort::Close()
{
    m_fd.Reset();
}

} // namespace nabrel
