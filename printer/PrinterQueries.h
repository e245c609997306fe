#pragma once
// The questions port set-up and printer-cli ask a printer: is it ready, and what is it. Each
// question first drops what came unasked (Connection::Discard), such as an answer that came after
// its question was given up on.

#include "Connection.h"
#include "EscPos.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace printer {

// How long one answer may take; a real-time status comes back within a few milliseconds even
// from a busy printer, an identity within a few hundred.
inline constexpr std::chrono::milliseconds kAnswerTime{1000};
// How long opening a port may take: a TCP connection through a slow network, a serial port
// another program is letting go of.
inline constexpr std::chrono::seconds kConnectTime{5};

// When `bytes` to print must be out by: long enough for the slowest line the serial library offers
// (1200 baud, about 120 bytes a second).
inline Deadline SendDeadline(std::size_t bytes)
{
    return platform::posix::Clock::now() + std::chrono::seconds(5) + std::chrono::milliseconds(10) * bytes;
}

// The four real-time statuses. ConnectionError when the printer does not answer one of them or
// answers with something that is not a status.
escpos::PrinterStatus QueryStatus(Connection &connection, std::chrono::milliseconds answerTime = kAnswerTime);

struct PrinterIdentity {
    std::optional<std::string> firmware;
    std::optional<std::string> maker;
    std::optional<std::string> model;
};

// The printer's own texts. A printer may leave one out; ConnectionError when it answers none of
// them or answers one with something that is not a text.
PrinterIdentity QueryIdentity(Connection &connection, std::chrono::milliseconds answerTime = kAnswerTime);

// A question the printer answers only once it has carried out everything sent before (its firmware
// text): false when no answer came by `answerTime`; ConnectionError only for a lost connection.
bool AnswersInTurn(Connection &connection, std::chrono::milliseconds answerTime);

// The room left for stored graphics, in bytes; nothing when the printer does not say (printers
// without stored graphics). ConnectionError when it answers with something else.
std::optional<std::size_t> QueryStoredGraphicsFree(Connection &connection,
                                                   std::chrono::milliseconds answerTime = kAnswerTime);

// The keys of the stored graphics, in the printer's order; nothing when the printer does not list
// them. ConnectionError when it answers with something that is not a key list.
std::optional<std::vector<std::string>> QueryStoredGraphicsKeys(Connection &connection,
                                                                std::chrono::milliseconds answerTime = kAnswerTime);

} // namespace printer
