#pragma once

#include <array>
#include <cstdint>

namespace lomex {

// Goes ahead of a message on the USB link: 0x08 0x04, function, length of the data that follows.
struct UsbCommandHeader {
    std::uint8_t lead[2] = {0x08, 0x04};
    std::uint8_t function = 0;
    std::uint8_t length = 0;

    std::array<std::uint8_t, 4> bytes() const { return {lead[0], lead[1], function, length}; }
};
static_assert(sizeof(UsbCommandHeader) == 4);

inline constexpr std::uint8_t kUsbSearchFunction = 0x30;
inline constexpr std::uint8_t kUsbSetFunction = 0x32;

// Written in one piece: the header for function 0x30 with its one data byte 0x01.
std::array<std::uint8_t, 5> MakeUsbSearchFrame();
// Written on its own, then the 35-byte set request over USB in the next write.
UsbCommandHeader MakeUsbSetHeader();

// ESC/POS commands sent over the USB link as well.
inline constexpr std::array<std::uint8_t, 2> kEscInitialize = {0x1B, 0x40};           // ESC @
inline constexpr std::array<std::uint8_t, 3> kGsTransmitVersion = {0x1D, 0x49, 0x41}; // GS I 65

} // namespace lomex
