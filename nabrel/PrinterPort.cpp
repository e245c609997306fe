#include "PrinterPort.h"

#include "DeviceId.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace nabrel {
namespace {

// How long a write waits for a printer that has stopped taking bytes.
constexpr int kWriteStallMs = 5000;

struct DirClose {
    void operator()(DIR *dir) const { ::closedir(dir); }
};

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
        if (name.size() > 2 && name.starts_with("lp")) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return names;
}

int OpenDevice(const std::string &path)
{
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WaitWritable(int fd)
{
    pollfd entry{fd, POLLOUT, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, kWriteStallMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & POLLOUT) != 0;
}

} // namespace

std::string DeviceFolderFromEnvironment()
{
    const char *folder = std::getenv("NABREL_DEVICE_DIR");
    return folder != nullptr && folder[0] != '\0' ? std::string(folder) : std::string("/dev/usb");
}

PrinterPort::PrinterPort(std::string deviceFolder, DeviceIdReader readDeviceId)
    : m_folder(std::move(deviceFolder)), m_readDeviceId(std::move(readDeviceId))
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
        const int fd = OpenDevice(m_folder + "/" + name);
        if (fd < 0) {
            continue;
        }
        const std::optional<std::string> deviceId = m_readDeviceId ? m_readDeviceId(fd) : std::nullopt;
        if (deviceId && DeviceIdNamesModel(*deviceId, model)) {
            m_fd = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

bool PrinterPort::Write(const void *data, std::size_t length)
{
    if (m_fd < 0 || data == nullptr) {
        return false;
    }
    const auto *bytes = static_cast<const unsigned char *>(data);
    std::size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(m_fd, bytes + written, length - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        const int error = n < 0 ? errno : EAGAIN;
        if (error == EINTR) {
            continue;
        }
        if (error != EAGAIN && error != EWOULDBLOCK) {
            return false;
        }
        if (!WaitWritable(m_fd)) {
            return false;
        }
    }
    return true;
}

std::size_t PrinterPort::Read(void *buffer, std::size_t maxLength)
{
    if (m_fd < 0 || buffer == nullptr || maxLength == 0) {
        return 0;
    }
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, maxLength);
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            return 0; // EAGAIN: nothing has arrived; anything else reads as nothing too
        }
    }
}

void PrinterPort::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace nabrel
