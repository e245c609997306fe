#pragma once

#include <string>
#include <vector>

namespace printer {

// A port the machine has: the description to pass to --port, and the device behind it.
struct FoundPort {
    std::string spec;
    std::string device;
};

// The serial ports under their COM names, as the serial library finds them: the COMn links in
// $BRANDEL_DEVICE_DIR, else the UART devices /dev/ttySn with hardware behind them (COMn+1). Then
// the USB printer-class devices the USB link looks through ($NABREL_DEVICE_DIR or /dev/usb).
std::vector<FoundPort> FindMachinePorts();

// The USB printer-class devices the USB link looks through, in its order: lp0, lp1, ... lp10.
std::vector<std::string> UsbPrinterDevices();

} // namespace printer
