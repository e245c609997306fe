/*
 * Builds the fixed-size requests and reads the replies. Each request starts from FramedPacket,
 * which sets the header, command and trailer over a zeroed packet; Put and Take then copy address
 * fields in and out at the offsets of packet_offset. DecodeReply accepts input of any length and
 * judges nothing, so a caller that needs a genuine printer's answer has to ask IsPrinterReply
 * about the same bytes.
 */
#include "DiscoveryPacket.h"

#include <algorithm>

namespace lomex {
namespace {

DiscoveryPacket FramedPacket(DiscoveryCommand command)
{
    DiscoveryPacket packet;
    packet.bytes[packet_offset::kHeader] = kPacketHeaderByte;
    packet.bytes[packet_offset::kHeader + 1] = kPacketHeaderByte;
    packet.bytes[packet_offset::kCommand] = static_cast<std::uint8_t>(command);
    packet.bytes[packet_offset::kTrailer] = kPacketTrailerByte;
    packet.bytes[packet_offset::kTrailer + 1] = kPacketTrailerByte;
    return packet;
}

// The array's length N sets how many bytes are written, so the offset must leave room for N bytes;
// nothing checks it here.
template <std::size_t N> void Put(DiscoveryPacket &packet, std::size_t offset, const std::array<std::uint8_t, N> &field)
{
    std::copy(field.begin(), field.end(), packet.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

template <std::size_t N> std::array<std::uint8_t, N> Take(const DiscoveryPacket &packet, std::size_t offset)
{
    std::array<std::uint8_t, N> field{};
    std::copy_n(packet.bytes.begin() + static_cast<std::ptrdiff_t>(offset), N, field.begin());
    return field;
}

} // namespace

DiscoveryPacket MakeSearchRequest()
{
    return FramedPacket(DiscoveryCommand::SearchRequest);
}

DiscoveryPacket MakeSetRequest(const PrinterNetSettings &settings, SetRequestChannel channel)
{
    // The cast is sound because each channel value is defined from the command of the same
    // meaning.
    DiscoveryPacket packet = FramedPacket(static_cast<DiscoveryCommand>(channel));
    Put(packet, packet_offset::kIp, settings.ip);
    Put(packet, packet_offset::kSubnet, settings.subnet);
    Put(packet, packet_offset::kGateway, settings.gateway);
    Put(packet, packet_offset::kMac, settings.mac);
    packet.bytes[packet_offset::kDhcp] = settings.dhcp ? 1 : 0;
    // High byte first, whatever the machine's byte order: port 6001 is 0x1771 and goes out as
    // 0x17, 0x71.
    packet.bytes[packet_offset::kPortHigh] = static_cast<std::uint8_t>(settings.port >> 8);
    packet.bytes[packet_offset::kPortLow] = static_cast<std::uint8_t>(settings.port & 0xFF);
    // The model code and the reserved bytes stay 0 in every request.
    return packet;
}

DiscoveryPacket MakeSetCommit(const DiscoveryPacket &setRequest)
{
    DiscoveryPacket commit = setRequest;
    commit.bytes[packet_offset::kCommand] = static_cast<std::uint8_t>(DiscoveryCommand::SetCommit);
    return commit;
}

PrinterNetSettings DecodeReply(std::span<const std::uint8_t> received)
{
    DiscoveryPacket packet; // zero-filled: a short reply reads as 0 beyond its end
    // The smaller size bounds the copy on both sides: 10 received bytes fill bytes 0 to 9, and of
    // 50 the first 35 are taken.
    std::copy_n(received.begin(), std::min(received.size(), kDiscoveryPacketSize), packet.bytes.begin());

    PrinterNetSettings settings;
    settings.ip = Take<4>(packet, packet_offset::kIp);
    settings.subnet = Take<4>(packet, packet_offset::kSubnet);
    settings.gateway = Take<4>(packet, packet_offset::kGateway);
    settings.mac = Take<6>(packet, packet_offset::kMac);
    settings.dhcp = packet.bytes[packet_offset::kDhcp] != 0;
    settings.port = static_cast<std::uint16_t>((packet.bytes[packet_offset::kPortHigh] << 8) |
                                               packet.bytes[packet_offset::kPortLow]);
    settings.modelCode = packet.bytes[packet_offset::kModelCode];
    return settings;
}

bool IsPrinterReply(std::span<const std::uint8_t> received)
{
    using namespace packet_offset;
    // The size is tested first; the short-circuit keeps the indexing below from reading past a
    // short message.
    if (received.size() != kDiscoveryPacketSize || received[kHeader] != kPacketHeaderByte ||
        received[kHeader + 1] != kPacketHeaderByte || received[kTrailer] != kPacketTrailerByte ||
        received[kTrailer + 1] != kPacketTrailerByte) {
        return false;
    }
    // The enum has a fixed underlying type, so a byte without an enumerator is a valid value too;
    // it matches no case and goes on to the MAC test.
    switch (static_cast<DiscoveryCommand>(received[kCommand])) {
    case DiscoveryCommand::SearchRequest:
    case DiscoveryCommand::SetRequest:
    case DiscoveryCommand::SetCommit:
    case DiscoveryCommand::UsbSetRequest:
        return false;
    }
    const auto mac = received.subspan(kMac, 6);
    const bool allZero = std::all_of(mac.begin(), mac.end(), [](std::uint8_t b) { return b == 0; });
    // The lowest bit of the first byte marks a group address; the broadcast address is one too.
    return !allZero && (mac[0] & 0x01) == 0;
}

} // namespace lomex
