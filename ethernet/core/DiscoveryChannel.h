#pragma once

#include "DiscoveryConstants.h"
#include "DiscoveryPacket.h"
#include "LocalInterfaces.h"
#include "Notice.h"
#include "UdpSocket.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace lomex {

// Who reports a set-up failure, and how: the search names each failure in
// its own box; the change reports every one in the framework box.
enum class SetupReporting : std::uint8_t { Search, Change };

struct Reply {
    std::vector<std::uint8_t> bytes; // a datagram longer than a message keeps one byte more than a message
    Ipv4Bytes sender{};
};

using ChannelClock = std::chrono::steady_clock;

// The sending and the receiving socket of one search or change. A failure
// while setting them up is reported and the command goes on with what it has;
// two failures end it instead (Failure()): nothing can be heard on the port,
// or no interface can carry the broadcast.
class DiscoveryChannel {
public:
    DiscoveryChannel(const DiscoveryConstants &constants, SetupReporting reporting, NoticeLog &notices,
                     const std::atomic<bool> *cancelled = nullptr);

    // A sentence saying why the command cannot work; empty when it can.
    const std::string &Failure() const { return m_failure; }

    // Sends to the destination; a limited broadcast goes out of every
    // interface that can carry it (of the chosen one only, when one is named),
    // so printers on every network hear it. False when it went out nowhere.
    bool Send(const DiscoveryPacket &packet);

    // The next datagram from another machine (arrived on the chosen interface)
    // before the deadline; nothing at the deadline, on a receive error or once
    // cancelled. Datagrams of this machine's own are skipped.
    std::optional<Reply> NextDatagram(ChannelClock::time_point deadline);

    bool Cancelled() const { return m_cancelled != nullptr && m_cancelled->load(); }
    // True after a receive failed for another reason than time: nothing more can be heard.
    bool Broken() const { return m_broken; }
    std::uint16_t ListeningPort() const { return m_receiver.LocalPort(); }

private:
    bool IsOwnAddress(const Ipv4Bytes &address) const;
    bool IsChosenInterface(unsigned index) const;

    DiscoveryConstants m_constants;
    const std::atomic<bool> *m_cancelled;
    std::vector<Ipv4Bytes> m_ownAddresses;
    std::vector<unsigned> m_chosenInterfaces; // of the named interface; unused without a name
    std::vector<BroadcastRoute> m_routes;
    std::string m_failure;
    bool m_broken = false;
    // Declared in this order so the receiving socket closes first.
    UdpSocket m_sender;
    UdpSocket m_receiver;
};

} // namespace lomex
