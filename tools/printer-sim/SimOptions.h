#pragma once

#include "DiscoveryPacket.h"
#include "PrinterNetSettings.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printersim {

// What printer-sim is told on its command line.
struct SimOptions {
    // Printer i of a --count group adds i to the first printer's IP and MAC;
    // its IP is also the address it answers from.
    lomex::PrinterNetSettings first;
    unsigned count = 1;
    std::chrono::milliseconds delay{0};
    bool oversizeFirst = false;
    std::uint16_t listenPort = lomex::kDiscoveryPort; // 0: any free port (loopback tests)
    std::uint16_t replyPort = lomex::kDiscoveryPort;  // the requester's port that replies go to

    // Printers that misbehave the way the search and the change must survive.
    bool ignoreCommit = false;            // answers a set request, never applies its commit
    bool silentSet = false;               // takes a set request without answering it
    std::chrono::milliseconds restart{0}; // deaf for this long after applying a commit
    unsigned replyRepeat = 1;             // copies of each search reply
};

struct ParsedCommandLine {
    std::optional<SimOptions> options; // empty after --help, --version or an error
    bool help = false;
    bool version = false;
    std::string error; // names the bad argument
};

inline constexpr unsigned kMaxReplyRepeat = 10;

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view> &args);
std::string UsageText();

// A decimal number up to max, nothing else; addresses and MACs use the protocol's strict forms.
std::optional<unsigned long> ParseStrictNumber(std::string_view text, unsigned long max);

} // namespace printersim
