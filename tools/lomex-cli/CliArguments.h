#pragma once

#include "PrinterNetSettings.h"

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace lomex::cli {

struct HelpRequest {
    std::string text;
};

// What both commands share: where and how long they listen.
struct NetworkOptions {
    std::string interfaceName;                        // empty: every interface
    std::optional<std::chrono::milliseconds> timeout; // the search's limit
    std::optional<int> retries;                       // requests sent per search and per change
};

struct SearchRequest {
    bool json = false;
    std::optional<MacBytes> mac; // list only this printer
    NetworkOptions network;
};

// Only what changes; the rest comes from the printer's current answer.
struct SetRequest {
    MacBytes mac{};
    std::optional<Ipv4Bytes> ip;
    std::optional<Ipv4Bytes> subnet;
    std::optional<Ipv4Bytes> gateway;
    std::optional<std::uint16_t> port;
    std::optional<bool> dhcp; // --dhcp / --no-dhcp; a new IP address alone means a fixed one
    bool yes = false;
    bool force = false; // skips the reachability check and the warnings' question
    bool json = false;
    std::optional<std::chrono::milliseconds> wait;
    NetworkOptions network;

    // Every field is given: nothing has to be asked of the printer first.
    bool Complete() const { return ip && subnet && gateway && port; }
};

// Wrong usage: the message names the bad argument.
struct UsageError {
    std::string message;
};

using Command = std::variant<HelpRequest, SearchRequest, SetRequest, UsageError>;

// Reads the arguments after the program name.
Command ParseArguments(std::span<const std::string_view> arguments);

std::string_view UsageText();

} // namespace lomex::cli
