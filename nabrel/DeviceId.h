#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nabrel {

// True when the device ID's MDL: or MODEL: field is exactly `model`. The ID is
// the text after the two length bytes: "KEY:value;" fields.
bool DeviceIdNamesModel(std::string_view deviceId, std::string_view model);

// The device ID text of a USB printer-class device: the ID the kernel reports,
// cut to the length its first two bytes give (big-endian, counting themselves).
std::optional<std::string> ReadUsbPrinterDeviceId(int fd);

// Strips the two length bytes from a raw ID as the kernel hands it over.
std::optional<std::string> DeviceIdFromRaw(std::string_view raw);

} // namespace nabrel
