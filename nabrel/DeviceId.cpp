/*
 * Fetches a printer's raw device ID through an ioctl, cuts it to the length its first two bytes
 * declare, and separately looks through such a text for a model name.
 */
#include "DeviceId.h"

#include "RetryOnInterrupt.h"

#include <algorithm>
#include <array>
#include <sys/ioctl.h>

namespace nabrel {
namespace {

// The USB printer-class driver's request for the IEEE 1284 device ID; the
// driver defines it privately, so it is spelled out here.
constexpr unsigned long DeviceIdRequest(unsigned length)
{
    return _IOC(_IOC_READ, 'P', 1, length);
}

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

bool DeviceIdNamesModel(std::string_view deviceId, std::string_view model)
{
    while (!deviceId.empty()) {
        const std::size_t end = deviceId.find(';');
        const std::string_view field = deviceId.substr(0, end);
        // A last field without a ';' is still examined; the emptied view then ends the loop.
        deviceId = end == std::string_view::npos ? std::string_view{} : deviceId.substr(end + 1);

        const std::size_t colon = field.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Trim(field.substr(0, colon));
        // Only the key is trimmed. The value is compared whole, so "MDL:ORVIK-100_OEM" does not
        // match ORVIK-100.
        if ((key == "MDL" || key == "MODEL") && field.substr(colon + 1) == model) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> DeviceIdFromRaw(std::string_view raw)
{
    if (raw.size() < 2) {
        return std::nullopt;
    }
    // The casts keep bytes above 127 from turning negative. Bytes 1 and 4 give 260: 258 characters
    // of text after the prefix.
    const std::size_t length =
        (static_cast<std::size_t>(static_cast<unsigned char>(raw[0])) << 8) | static_cast<unsigned char>(raw[1]);
    if (length < 2) {
        return std::nullopt;
    }
    // A declared length beyond the data is cut to what is there; a length of exactly 2 gives an
    // empty text, not nothing.
    return std::string(raw.substr(2, std::min(length, raw.size()) - 2));
}

std::optional<std::string> ReadUsbPrinterDeviceId(int fd)
{
    std::array<char, 1024> raw{};
    const int result = platform::posix::RetryOnInterrupt(
        [&] { return ::ioctl(fd, DeviceIdRequest(static_cast<unsigned>(raw.size())), raw.data()); });
    if (result < 0) {
        return std::nullopt;
    }
    return DeviceIdFromRaw(std::string_view(raw.data(), raw.size()));
}

} // namespace nabrel
