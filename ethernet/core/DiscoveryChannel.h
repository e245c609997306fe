#pragma once

#include "DiscoveryConstants.h"
#include "DiscoveryPacket.h"
#include "LocalInterfaces.h"
#include "Notice.h"
#include "UdpSocket.h"

#include <optional>
#include <vector>

namespace lomex {

// Who reports a set-up failure, and how: the search names each failure in
// its own box; the change reports every one in the framework box.
enum class SetupReporting : std::uint8_t { Search, Change };

struct Reply {
    std::vector<std::uint8_t> bytes;
    Ipv4Bytes sender{};
};

// The sending and the receiving socket of one search or change. A failure
// while setting them up is reported and the command goes on with what it has:
// a missing socket makes the send or the first receive fail.
class DiscoveryChannel {
public:
    DiscoveryChannel(const DiscoveryConstants &constants, SetupReporting reporting, NoticeLog &notices);

    // Sends to the destination; a limited broadcast goes out of every
    // interface that can carry it, so printers on every network hear it.
    // False when it went out nowhere.
    bool Send(const DiscoveryPacket &packet);

    // What a datagram longer than a message is: a search skips it (it cannot
    // be a printer's row); the change's wait takes any answer at all.
    enum class Oversize : std::uint8_t { Skip, Accept };

    // The next datagram from another machine. Datagrams of this machine's own
    // (and oversize ones, as asked) are skipped; every datagram read, skipped
    // or not, uses up one of `datagramsLeft`. Nothing after a receive time-out
    // or error. An oversize datagram accepted keeps only its first bytes.
    std::optional<Reply> NextReply(int &datagramsLeft, Oversize oversize = Oversize::Skip);

    std::uint16_t ListeningPort() const { return m_receiver.LocalPort(); }

private:
    bool IsOwnAddress(const Ipv4Bytes &address) const;

    DiscoveryConstants m_constants;
    std::vector<Ipv4Bytes> m_ownAddresses;
    std::vector<BroadcastRoute> m_routes;
    // Declared in this order so the receiving socket closes first.
    UdpSocket m_sender;
    UdpSocket m_receiver;
};

} // namespace lomex
