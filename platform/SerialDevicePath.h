#pragma once

#include "ComAssignments.h"

#include <string>
#include <string_view>

namespace platform {

// The environment variable naming a folder whose entries (COM3, ...) stand for ports.
inline constexpr const char *kDeviceDirVariable = "BRANDEL_DEVICE_DIR";

// The device file for a port name: the entry of that name in `deviceDir` when there is one, else
// the device the assignment files give the name (ComAssignments.h), else /dev/ttyS<n-1> for COMn.
// An assigned device is returned whether or not it is there now: an adapter that is unplugged
// must fail the open, not fall back to a UART. Empty when the name maps to nothing; a name with a
// '/' never reaches outside the folder. `deviceDir` may be null or empty.
std::string SerialDevicePath(std::string_view portName, const char *deviceDir, const ComAssignmentFiles &files);

// The same with the assignment files the environment names.
std::string SerialDevicePath(std::string_view portName, const char *deviceDir);

} // namespace platform
