#pragma once

#include <string>
#include <vector>

namespace printer {

// Where a serial port's COM name comes from.
enum class ComNameSource {
    None,    // a serial device without a COM name
    Link,    // an entry of $BRANDEL_DEVICE_DIR
    User,    // the user's assignment file
    Machine, // the machine's assignment file
    Classic, // COMn for /dev/ttyS(n-1)
};

// A port the machine has: the description to pass to --port, and the device behind it.
struct FoundPort {
    std::string spec;   // COMn, "usb", or empty for a serial device without a COM name
    std::string device; // for an assignment whose device is absent: the path assigned
    std::string driver; // of a serial device: its kernel driver ("ftdi_sio"); empty when not known
    std::string byId;   // the /dev/serial/by-id link that leads to it; empty when none does
    ComNameSource source = ComNameSource::None;
    bool present = true; // false: assigned, and not there now (an adapter unplugged)
};

// The serial ports as the serial library opens them, each COM name once, in COM number order: the
// COMn entries of $BRANDEL_DEVICE_DIR, the assigned names (ComAssignments.h) that no entry hides,
// present or not, and COMn+1 for each UART /dev/ttySn whose name no assignment took. Then the
// serial devices of the machine ($BRANDEL_SYS_TTY_DIR, else /sys/class/tty) without a COM name.
// Then the USB printer-class devices the USB link looks through ($NABREL_DEVICE_DIR or /dev/usb).
std::vector<FoundPort> FindMachinePorts();

// The USB printer-class devices the USB link looks through, in its order: lp0, lp1, ... lp10.
std::vector<std::string> UsbPrinterDevices();

} // namespace printer
