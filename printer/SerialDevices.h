#pragma once
// The serial devices the kernel has (the tty class in sysfs), each with its driver and the stable
// link udev made for it. No Qt.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace printer {

struct SerialDevice {
    std::string name;   // "ttyUSB0"
    std::string device; // "/dev/ttyUSB0"
    std::string driver; // "ftdi_sio", "cdc_acm", "serial"
    std::optional<dev_t> number;
    std::string byId; // the link in the by-id folder that leads to it; empty when none
};

// The entries of `ttyClassDir` (/sys/class/tty) with a driver bound to their device, less the
// UART placeholders (ttyS of type 0), in the order ttyS, ttyUSB, ttyACM, the others, each by
// number. Virtual consoles and pseudo-terminals have no driver there.
std::vector<SerialDevice> FindSerialDevices(const std::string &ttyClassDir, const std::string &byIdDir);

// The device number of the character device `path` leads to; nothing for anything else.
std::optional<dev_t> CharDeviceNumber(const std::string &path);

} // namespace printer
