#pragma once

#include "DiscoveryPacket.h"
#include "LoopbackPeer.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace lomex::test {

// A printer of the family on loopback, with state: it answers searches with its settings, answers
// a set request naming its MAC and applies the matching commit, unless told to misbehave.
struct FakePrinter {
    PrinterNetSettings settings;
    Ipv4Bytes address{};
    int setRequestsToLose = 0; // the first set requests never arrive
    bool answersSet = true;
    bool appliesCommit = true;
    std::optional<DiscoveryPacket> pendingSet;

    void Handle(LoopbackPeer &peer, const std::vector<std::uint8_t> &bytes)
    {
        if (bytes.size() != kDiscoveryPacketSize) {
            return;
        }
        DiscoveryPacket packet;
        std::copy(bytes.begin(), bytes.end(), packet.bytes.begin());
        const PrinterNetSettings named = DecodeReply(bytes);
        switch (packet.command()) {
        case 0x00:
            peer.SendFrom(address, ReplyOf(settings));
            break;
        case 0x02:
            if (named.mac != settings.mac || setRequestsToLose-- > 0) {
                return;
            }
            pendingSet = packet;
            if (answersSet) {
                peer.SendFrom(address, ReplyOf(settings));
            }
            break;
        case 0x04:
            if (appliesCommit && pendingSet && MakeSetCommit(*pendingSet) == packet) {
                settings = named;
                address = {127, 0, 0, 77}; // it restarts on another address; the answer still counts
            }
            break;
        default:
            break;
        }
    }
};

inline FakePrinter NetPrinter(const MacBytes &mac, std::uint8_t lastOctet)
{
    FakePrinter printer;
    printer.settings = {{192, 168, 0, lastOctet}, {255, 255, 255, 0}, {192, 168, 0, 1}, mac, false, 9100, 0};
    printer.address = {127, 0, 0, lastOctet};
    return printer;
}

} // namespace lomex::test
