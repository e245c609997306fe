#pragma once

#include "DiscoveryPacket.h"
#include "PrinterNetSettings.h"
#include "SimOptions.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace printersim {

// One datagram as it arrived on the listening socket.
struct Received {
    std::span<const std::uint8_t> bytes;
    bool truncated = false; // longer than the buffer it was read into
    lomex::Ipv4Bytes sender{};
    std::uint16_t senderPort = 0;
};

// One answer. It has no destination of its own: the socket layer sends it
// only to the sender of the request that caused it.
struct Answer {
    lomex::Ipv4Bytes from{}; // the answering printer's address
    std::vector<std::uint8_t> bytes;
    std::string event; // the line printed when it has left
};

struct Handling {
    std::string event; // the line for the datagram itself
    std::vector<Answer> answers;
};

// Time comes in from the caller, so a restart can be tested without waiting for it.
using SimClock = std::chrono::steady_clock;

inline constexpr std::uint8_t kSearchReplyCommand = 0x01;
inline constexpr std::uint8_t kSetReplyCommand = 0x03;
inline constexpr std::size_t kOversizeLength = 64;

// The printers of one printer-sim process and what they make of each datagram.
// Plain logic without sockets, so every decision is testable.
class SimPrinters {
public:
    explicit SimPrinters(const SimOptions &options);

    Handling Handle(const Received &datagram, SimClock::time_point now);

    // When the next restart ends (the main loop wakes then), and the lines for those ended by now.
    std::optional<SimClock::time_point> NextRestartEnd() const;
    std::vector<std::string> EndRestarts(SimClock::time_point now);

    std::size_t Count() const { return m_printers.size(); }
    const lomex::PrinterNetSettings &Settings(std::size_t index) const { return m_printers.at(index).settings; }
    const lomex::Ipv4Bytes &Address(std::size_t index) const { return m_printers.at(index).address; }

private:
    struct Printer {
        lomex::Ipv4Bytes address{};
        lomex::PrinterNetSettings settings;
        std::optional<lomex::DiscoveryPacket> pendingSet; // the last set request naming this printer
        std::optional<SimClock::time_point> restartEnds;  // deaf until then
    };

    Handling Search(const std::string &peer, SimClock::time_point now);
    Handling Set(const lomex::DiscoveryPacket &request, const std::string &peer, SimClock::time_point now);
    Handling Commit(const lomex::DiscoveryPacket &request, const std::string &peer, SimClock::time_point now);
    Printer *FindByMac(const lomex::MacBytes &mac);
    static bool IsRestarting(const Printer &printer, SimClock::time_point now);
    bool IsOwnAddress(const lomex::Ipv4Bytes &address) const;
    Answer Reply(const Printer &printer, std::uint8_t command, const std::string &what) const;
    std::string Destination(const std::string &peerAddress) const;

    std::vector<Printer> m_printers;
    bool m_oversizeFirst;
    std::uint16_t m_replyPort;
    bool m_ignoreCommit;
    bool m_silentSet;
    std::chrono::milliseconds m_restart;
    unsigned m_replyRepeat;
};

// "key=value" texts of one printer's settings, as the event lines show them.
std::string DescribeSettings(const lomex::PrinterNetSettings &settings);

} // namespace printersim
