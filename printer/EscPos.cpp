/*
 * Builds the short status and identity requests and decodes the answers, with no input or output
 * of its own. DecodeStatus needs the answers to all four StatusKind requests together, and
 * DescribeStatus turns its result into text. A malformed answer gives nullopt, not an exception.
 */
#include "EscPos.h"

namespace printer::escpos {
namespace {

constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kEot = 0x04;
constexpr std::uint8_t kGs = 0x1D;

bool Bit(std::uint8_t byte, int bit)
{
    return ((byte >> bit) & 1) != 0;
}

} // namespace

std::array<std::uint8_t, 3> RealTimeStatusRequest(StatusKind kind)
{
    return {kDle, kEot, static_cast<std::uint8_t>(kind)};
}

std::array<std::uint8_t, 3> IdentityRequest(IdentityKind kind)
{
    return {kGs, 'I', static_cast<std::uint8_t>(kind)};
}

std::array<std::uint8_t, 3> AutomaticStatusBack(std::uint8_t which)
{
    return {kGs, 'a', which};
}

bool IsStatusByte(std::uint8_t byte)
{
    // 0x93 picks bits 7, 4, 1 and 0, and of these just 4 and 1 may be set: 0x16 passes, 0x00 and
    // 0xFF do not.
    return (byte & 0x93) == 0x12;
}

std::optional<PrinterStatus> DecodeStatus(std::uint8_t printer, std::uint8_t offlineCause, std::uint8_t errorCause,
                                          std::uint8_t rollPaper)
{
    if (!IsStatusByte(printer) || !IsStatusByte(offlineCause) || !IsStatusByte(errorCause) || !IsStatusByte(rollPaper))
        return std::nullopt;
    PrinterStatus status;
    // Bit 3 means offline, hence the negation: 0x1A gives false, 0x12 gives true.
    status.online = !Bit(printer, 3);
    status.coverOpen = Bit(offlineCause, 2);
    // Paper end shows in the roll sensor (bits 5 and 6) and as the cause of a stop (bit 5).
    status.paperEnd = Bit(rollPaper, 5) || Bit(rollPaper, 6) || Bit(offlineCause, 5);
    status.paperNearEnd = Bit(rollPaper, 2) || Bit(rollPaper, 3);
    status.error =
        Bit(offlineCause, 6) || Bit(errorCause, 2) || Bit(errorCause, 3) || Bit(errorCause, 5) || Bit(errorCause, 6);
    return status;
}

std::string DescribeStatus(const PrinterStatus &status)
{
    std::string causes;
    const auto add = [&causes](bool present, const char *text) {
        if (present)
            causes += (causes.empty() ? "" : ", ") + std::string(text);
    };
    add(status.coverOpen, "cover open");
    add(status.paperEnd, "paper end");
    add(status.error, "error");
    std::string line = status.online ? "online" : "offline";
    if (!causes.empty())
        line += ": " + causes;
    // Near end does not stop the printer, so it is kept out of `causes`: "online (paper near
    // end)", but "offline: cover open, paper near end".
    if (status.paperNearEnd && !status.paperEnd)
        line += causes.empty() ? " (paper near end)" : ", paper near end";
    return line;
}

std::optional<std::string> DecodeIdentityAnswer(std::string_view answer)
{
    // The length is tested first because front(), back() and the substr() below need two bytes.
    // "_" and NUL alone give an empty text, not nullopt.
    if (answer.size() < 2 || answer.front() != '_' || answer.back() != '\0')
        return std::nullopt;
    const std::string_view text = answer.substr(1, answer.size() - 2);
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return std::nullopt;
    }
    return std::string(text);
}

} // namespace printer::escpos
