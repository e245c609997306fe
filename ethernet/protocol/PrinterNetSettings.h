#pragma once

#include <array>
#include <cstdint>

namespace lomex {

using Ipv4Bytes = std::array<std::uint8_t, 4>; // first octet of the dotted text first
using MacBytes = std::array<std::uint8_t, 6>;  // first byte first

// One printer's settings, as a message carries them and as one list row shows them.
struct PrinterNetSettings {
    Ipv4Bytes ip{};
    Ipv4Bytes subnet{};
    Ipv4Bytes gateway{};
    MacBytes mac{};
    bool dhcp = false;
    std::uint16_t port = 0;
    std::uint8_t modelCode = 0; // only meaningful in a search reply received over USB

    friend bool operator==(const PrinterNetSettings &, const PrinterNetSettings &) = default;
};

} // namespace lomex
