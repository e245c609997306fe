#pragma once
// Why a port would not open, found by looking at its device after the link refused it: the
// serial library's checks on an open made again one by one, each with its own answer. Linux calls.

#include "PortProblem.h"

#include <optional>
#include <string>
#include <vector>

namespace printer {

// Why the serial library refused `portName` ("COM3"). SettingsRefused when the device passes
// every check, since what is left is the line settings.
PortProblem ProbeSerialPort(const std::string &portName);

// Why the USB link found no printer among `devices`: the first one this user may not open or
// another program has. Nothing when each of them opens (then none is a printer of the family).
std::optional<PortProblem> ProbeUsbDevices(const std::vector<std::string> &devices);

} // namespace printer
