/*
 * Fills in the USB command headers for the search and set requests.
 */
#include "UsbFrames.h"

#include "DiscoveryPacket.h"

namespace lomex {

std::array<std::uint8_t, 5> MakeUsbSearchFrame()
{
    UsbCommandHeader header;
    header.function = kUsbSearchFunction;
    header.length = 1;
    const auto head = header.bytes();
    return {head[0], head[1], head[2], head[3], 0x01};
}

UsbCommandHeader MakeUsbSetHeader()
{
    UsbCommandHeader header;
    header.function = kUsbSetFunction;
    // The length field is one byte, so a size above 255 would be cut to its low 8 bits.
    header.length = static_cast<std::uint8_t>(kDiscoveryPacketSize);
    return header;
}

} // namespace lomex
