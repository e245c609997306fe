// Feeds arbitrary bytes to the reply decoder and to both text parsers, and
// checks that what they produce survives the way back through the text forms.
#include "DiscoveryPacket.h"
#include "SettingsText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const lomex::PrinterNetSettings settings = lomex::DecodeReply(std::span(data, size));
    const lomex::DiscoveryPacket request = lomex::MakeSetRequest(settings, lomex::SetRequestChannel::Network);
    for (std::size_t i = 3; i < 21 && i < size; ++i) {
        if (request.bytes[i] != data[i]) {
            std::abort();
        }
    }

    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const lomex::Ipv4Bytes address = lomex::ParseDottedAddress(text);
    const lomex::MacBytes mac = lomex::ParseMacText(text);
    (void)lomex::DhcpFromIpColumn(text);
    if (lomex::ParseDottedAddress(lomex::FormatAddress(address)) != address ||
        lomex::ParseMacText(lomex::FormatMac(mac)) != mac) {
        std::abort();
    }
    return 0;
}
