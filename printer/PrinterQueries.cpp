#include "PrinterQueries.h"

#include <array>
#include <cstdio>

namespace printer {
namespace {

using platform::posix::Clock;

// The longest identity text a printer sends is well under this.
constexpr std::size_t kLongestAnswer = 80;

std::string Hex(std::uint8_t byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

std::uint8_t AskStatus(Connection &connection, escpos::StatusKind kind, std::chrono::milliseconds answerTime)
{
    const auto request = escpos::RealTimeStatusRequest(kind);
    connection.Send(request, Clock::now() + answerTime);
    std::uint8_t answer = 0;
    if (connection.Receive({&answer, 1}, Clock::now() + answerTime) == 0)
        throw ConnectionError(connection.Describe() + ": the printer does not answer the status request");
    if (!escpos::IsStatusByte(answer))
        throw ConnectionError(connection.Describe() + ": the printer answered the status request with " + Hex(answer) +
                              ", which is not a status");
    return answer;
}

// The raw answer up to and with its NUL; nothing when none came in time.
std::optional<std::string> AskIdentity(Connection &connection, escpos::IdentityKind kind,
                                       std::chrono::milliseconds answerTime)
{
    const auto request = escpos::IdentityRequest(kind);
    connection.Send(request, Clock::now() + answerTime);
    const auto deadline = Clock::now() + answerTime;
    std::string answer;
    while (answer.empty() || answer.back() != '\0') {
        std::array<std::uint8_t, kLongestAnswer> buffer{};
        const std::size_t n = connection.Receive(buffer, deadline);
        if (n == 0)
            return answer.empty() ? std::nullopt : std::optional<std::string>(answer);
        answer.append(reinterpret_cast<const char *>(buffer.data()), n);
        if (answer.size() > kLongestAnswer)
            break;
    }
    return answer;
}

} // namespace

escpos::PrinterStatus QueryStatus(Connection &connection, std::chrono::milliseconds answerTime)
{
    connection.Discard();
    const std::uint8_t printer = AskStatus(connection, escpos::StatusKind::Printer, answerTime);
    const std::uint8_t offline = AskStatus(connection, escpos::StatusKind::OfflineCause, answerTime);
    const std::uint8_t error = AskStatus(connection, escpos::StatusKind::ErrorCause, answerTime);
    const std::uint8_t paper = AskStatus(connection, escpos::StatusKind::RollPaper, answerTime);
    // Each byte was checked as it came, so the whole decodes.
    return *escpos::DecodeStatus(printer, offline, error, paper);
}

PrinterIdentity QueryIdentity(Connection &connection, std::chrono::milliseconds answerTime)
{
    connection.Discard();
    PrinterIdentity identity;
    bool answered = false;
    const struct {
        escpos::IdentityKind kind;
        std::optional<std::string> PrinterIdentity::*field;
        const char *name;
    } asked[] = {{escpos::IdentityKind::Firmware, &PrinterIdentity::firmware, "firmware"},
                 {escpos::IdentityKind::Maker, &PrinterIdentity::maker, "maker"},
                 {escpos::IdentityKind::Model, &PrinterIdentity::model, "model"}};
    for (const auto &question : asked) {
        const std::optional<std::string> raw = AskIdentity(connection, question.kind, answerTime);
        if (!raw)
            continue;
        answered = true;
        identity.*question.field = escpos::DecodeIdentityAnswer(*raw);
        if (!(identity.*question.field))
            throw ConnectionError(connection.Describe() + ": the printer's " + question.name + " answer is not a text");
    }
    if (!answered)
        throw ConnectionError(connection.Describe() + ": the printer does not answer the identity request (GS I)");
    return identity;
}

} // namespace printer
