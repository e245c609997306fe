#pragma once
// The public ESC/POS commands the set-up tasks use, and what a printer answers to them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace printer::escpos {

inline constexpr std::array<std::uint8_t, 2> kInitialise{0x1B, 0x40}; // ESC @

// DLE EOT n: one status byte back at once, even while the printer is offline.
enum class StatusKind : std::uint8_t { Printer = 1, OfflineCause = 2, ErrorCause = 3, RollPaper = 4 };
std::array<std::uint8_t, 3> RealTimeStatusRequest(StatusKind kind);

// GS I n with the n of the printer's text answers ("_" text NUL).
enum class IdentityKind : std::uint8_t { Firmware = 0x41, Maker = 0x42, Model = 0x43 };
std::array<std::uint8_t, 3> IdentityRequest(IdentityKind kind);

// GS a n: status sent back by itself when it changes; 0 turns it off.
std::array<std::uint8_t, 3> AutomaticStatusBack(std::uint8_t which);

// Every real-time status byte has bits 1 and 4 set and bits 0 and 7 clear; a byte without that
// pattern is not an answer to DLE EOT.
bool IsStatusByte(std::uint8_t byte);

struct PrinterStatus {
    bool online = true;
    bool coverOpen = false;
    bool paperEnd = false;
    bool paperNearEnd = false;
    bool error = false; // any error the printer reports (cutter, head, recoverable or not)

    friend bool operator==(const PrinterStatus &, const PrinterStatus &) = default;
};

// The four answers, in the order of StatusKind; nothing when one is not a status byte.
std::optional<PrinterStatus> DecodeStatus(std::uint8_t printer, std::uint8_t offlineCause, std::uint8_t errorCause,
                                          std::uint8_t rollPaper);

// One line for people: "online", or what stops the printer, as in "offline: cover open, paper end".
std::string DescribeStatus(const PrinterStatus &status);

// The text of a GS I answer: "_" then printable text then NUL. Nothing for anything else.
std::optional<std::string> DecodeIdentityAnswer(std::string_view answer);

} // namespace printer::escpos
