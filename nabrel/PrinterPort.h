#pragma once

#include "UniqueFd.h"

#include <functional>
#include <optional>
#include <string>

namespace nabrel {

// Reads the device ID text of an open device; tests put their own in place,
// since no test can create a USB printer device.
using DeviceIdReader = std::function<std::optional<std::string>(int fd)>;

// The one printer the link talks to: found by model name among the printer
// devices of a folder, then written and read without waiting.
class PrinterPort {
public:
    // With `standIns`, a device that is no printer-class device (a pseudo-terminal played by
    // printer-sim --usb) may name its device ID in a file beside it, "lp0.device-id".
    PrinterPort(std::string deviceFolder, DeviceIdReader readDeviceId, bool standIns = false);
    ~PrinterPort();
    PrinterPort(const PrinterPort &) = delete;
    PrinterPort &operator=(const PrinterPort &) = delete;

    // Closes what was open, then takes the first device (lp0, lp1, ...) whose
    // model is exactly `model`.
    bool Open(const std::string &model);
    bool IsOpen() const { return static_cast<bool>(m_fd); }
    // All bytes or failure; waits a bounded time for a printer that is slow to take them.
    bool Write(const void *data, std::size_t length);
    // What has arrived, at most `maxLength` bytes; 0 at once when nothing has.
    std::size_t Read(void *buffer, std::size_t maxLength);
    void Close();

private:
    std::string m_folder;
    DeviceIdReader m_readDeviceId;
    bool m_standIns = false;
    platform::posix::UniqueFd m_fd;
};

// NABREL_DEVICE_DIR when set, else /dev/usb.
std::string DeviceFolderFromEnvironment();
// Stand-ins are taken only from a folder NABREL_DEVICE_DIR names, never from /dev/usb.
bool StandInsFromEnvironment();

} // namespace nabrel
