#pragma once
// A long block (a logo, a receipt) sent in pieces, so that a printer that stops taking data is
// found out within the stall limit, a Cancel ends it within a moment, and how far it got can be
// shown.

#include "Connection.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace printer {

// What a command cut short leaves the printer with, for people.
inline constexpr const char *kCutShortAdvice = "the printer got part of it and may take what it is sent next as the "
                                               "rest: switch it off and on before using it again";

// A printer that takes no byte for this long has stopped taking data.
inline constexpr std::chrono::seconds kStallTime{5};

// Told the bytes sent so far after each piece, and what went of a piece cut short (on the
// sending thread).
using SendProgress = std::function<void(std::size_t sent, std::size_t total)>;

// Everything goes out, or SendFailed saying that the printer stopped taking data (or why else it
// ended) and how many of the bytes the printer took (SendCancelled, with the same count, when
// cancelled); see PartlySent.h.
void SendInPieces(Connection &connection, std::span<const std::uint8_t> bytes, const SendProgress &progress = {});

} // namespace printer
