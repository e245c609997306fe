#pragma once

#include "PrinterNetSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lomex {

inline constexpr std::size_t kDiscoveryPacketSize = 35;
inline constexpr std::uint16_t kDiscoveryPort = 2918;

// Byte offsets of the 35-byte message.
namespace packet_offset {
inline constexpr std::size_t kHeader = 0;
inline constexpr std::size_t kCommand = 2;
inline constexpr std::size_t kIp = 3;
inline constexpr std::size_t kSubnet = 7;
inline constexpr std::size_t kGateway = 11;
inline constexpr std::size_t kMac = 15;
inline constexpr std::size_t kDhcp = 21;
inline constexpr std::size_t kPortHigh = 22;
inline constexpr std::size_t kPortLow = 23;
inline constexpr std::size_t kModelCode = 24;
inline constexpr std::size_t kReserved = 25;
inline constexpr std::size_t kTrailer = 33;
} // namespace packet_offset

inline constexpr std::uint8_t kPacketHeaderByte = 0xAA;
inline constexpr std::uint8_t kPacketTrailerByte = 0x55;

enum class DiscoveryCommand : std::uint8_t {
    SearchRequest = 0x00,
    SetRequest = 0x02, // over UDP
    SetCommit = 0x04,
    UsbSetRequest = 0x32, // the character '2', over the USB link
};

// The command bytes a set request may carry.
enum class SetRequestChannel : std::uint8_t {
    Network = static_cast<std::uint8_t>(DiscoveryCommand::SetRequest),
    Usb = static_cast<std::uint8_t>(DiscoveryCommand::UsbSetRequest),
};

// The one message of the discovery and configuration protocol; no length, no checksum.
struct DiscoveryPacket {
    std::array<std::uint8_t, kDiscoveryPacketSize> bytes{};

    std::uint8_t command() const { return bytes[packet_offset::kCommand]; }
    const std::uint8_t *data() const { return bytes.data(); }
    static constexpr std::size_t size() { return kDiscoveryPacketSize; }

    friend bool operator==(const DiscoveryPacket &, const DiscoveryPacket &) = default;
};
static_assert(sizeof(DiscoveryPacket) == kDiscoveryPacketSize);

DiscoveryPacket MakeSearchRequest();
DiscoveryPacket MakeSetRequest(const PrinterNetSettings &settings, SetRequestChannel channel);
// The request exactly as sent, with only the command byte changed.
DiscoveryPacket MakeSetCommit(const DiscoveryPacket &setRequest);

// Reads bytes 3 to 24 of whatever arrived, unchecked; bytes past the received
// ones read as 0 and bytes past the 35th are ignored.
PrinterNetSettings DecodeReply(std::span<const std::uint8_t> received);

// What a search lists: exactly 35 bytes, framed, not a request of the module's own kinds (another
// PC's search, set or commit carries those), with a MAC that names one station (not all zeros,
// not a broadcast or multicast address). A printer may answer with any other command byte.
bool IsPrinterReply(std::span<const std::uint8_t> received);

} // namespace lomex
