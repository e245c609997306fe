#include "PrinterQueries.h"

#include "EscPosPrint.h"

#include <algorithm>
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

// Every question starts afresh: what came unasked (an answer that came after its question was
// given up on, an automatic status) would otherwise be read as this question's answer.
void Ask(Connection &connection, std::span<const std::uint8_t> request, std::chrono::milliseconds answerTime)
{
    connection.Discard();
    connection.Send(request, Clock::now() + answerTime);
}

std::uint8_t AskStatus(Connection &connection, escpos::StatusKind kind, std::chrono::milliseconds answerTime)
{
    Ask(connection, escpos::RealTimeStatusRequest(kind), answerTime);
    std::uint8_t answer = 0;
    if (connection.Receive({&answer, 1}, Clock::now() + answerTime) == 0)
        throw ConnectionError(connection.Describe() + ": the printer does not answer the status request");
    if (!escpos::IsStatusByte(answer))
        throw ConnectionError(connection.Describe() + ": the printer answered the status request with " + Hex(answer) +
                              ", which is not a status");
    return answer;
}

// The answer to `request` up to and with its NUL, read a byte at a time so that nothing after it is
// taken; nothing when none came in time. Past `longest` bytes it is not an answer.
std::optional<std::string> AskForText(Connection &connection, std::span<const std::uint8_t> request,
                                      std::chrono::milliseconds answerTime, std::size_t longest = kLongestAnswer)
{
    Ask(connection, request, answerTime);
    const auto deadline = Clock::now() + answerTime;
    std::string answer;
    while (answer.empty() || answer.back() != '\0') {
        std::uint8_t byte = 0;
        if (connection.Receive({&byte, 1}, deadline) == 0)
            return answer.empty() ? std::nullopt : std::optional<std::string>(answer);
        answer += static_cast<char>(byte);
        if (answer.size() > longest)
            break;
    }
    return answer;
}

std::optional<std::string> AskIdentity(Connection &connection, escpos::IdentityKind kind,
                                       std::chrono::milliseconds answerTime)
{
    return AskForText(connection, escpos::IdentityRequest(kind), answerTime);
}

// The non-volatile memory's answers: 0x37, what is answered, the data, NUL.
constexpr char kMemoryAnswer = 0x37;
constexpr char kFreeAnswer = 0x31;
constexpr char kKeyListAnswer = 0x72;
constexpr char kLastBlock = 0x40;
constexpr char kMoreBlocks = 0x41;
constexpr std::uint8_t kAck = 0x06;
// 40 keys a block; no printer keeps more keys than there are two-character ones.
constexpr std::size_t kLongestKeyBlock = 3 + 80 + 1;
constexpr int kMostKeyBlocks = 95 * 95 / 40 + 1;

ConnectionError NotAnAnswer(const Connection &connection, const char *what)
{
    return ConnectionError(connection.Describe() + ": the printer's answer to the " + what +
                           " request is not one a printer sends");
}

} // namespace

escpos::PrinterStatus QueryStatus(Connection &connection, std::chrono::milliseconds answerTime)
{
    const std::uint8_t printer = AskStatus(connection, escpos::StatusKind::Printer, answerTime);
    const std::uint8_t offline = AskStatus(connection, escpos::StatusKind::OfflineCause, answerTime);
    const std::uint8_t error = AskStatus(connection, escpos::StatusKind::ErrorCause, answerTime);
    const std::uint8_t paper = AskStatus(connection, escpos::StatusKind::RollPaper, answerTime);
    // Each byte was checked as it came, so the whole decodes.
    return *escpos::DecodeStatus(printer, offline, error, paper);
}

PrinterIdentity QueryIdentity(Connection &connection, std::chrono::milliseconds answerTime)
{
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

bool AnswersInTurn(Connection &connection, std::chrono::milliseconds answerTime)
{
    return AskIdentity(connection, escpos::IdentityKind::Firmware, answerTime).has_value();
}

std::optional<std::size_t> QueryStoredGraphicsFree(Connection &connection, std::chrono::milliseconds answerTime)
{
    const std::optional<std::string> answer = AskForText(connection, escpos::StoredGraphicsFreeRequest(), answerTime);
    if (!answer)
        return std::nullopt;
    const std::string_view digits = std::string_view(*answer).substr(std::min<std::size_t>(2, answer->size()));
    const bool framed = answer->size() >= 4 && (*answer)[0] == kMemoryAnswer && (*answer)[1] == kFreeAnswer &&
                        answer->back() == '\0' && answer->size() <= 2 + 10 + 1;
    if (!framed || !std::all_of(digits.begin(), digits.end() - 1, [](char c) { return c >= '0' && c <= '9'; }))
        throw NotAnAnswer(connection, "free memory");
    return static_cast<std::size_t>(std::stoull(std::string(digits.substr(0, digits.size() - 1))));
}

std::optional<std::vector<std::string>> QueryStoredGraphicsKeys(Connection &connection,
                                                                std::chrono::milliseconds answerTime)
{
    std::vector<std::string> keys;
    static constexpr std::uint8_t kAcknowledge[] = {kAck};
    const escpos::Bytes list = escpos::ListStoredGraphicsKeys();
    // The first block is asked for; each next one by acknowledging the one before.
    std::span<const std::uint8_t> request = list;
    for (int block = 0; block < kMostKeyBlocks; ++block) {
        const std::optional<std::string> answer = AskForText(connection, request, answerTime, kLongestKeyBlock);
        if (!answer) {
            if (block == 0)
                return std::nullopt;
            throw ConnectionError(connection.Describe() + ": the printer stopped in the middle of its key list");
        }
        const bool framed = answer->size() >= 4 && answer->size() % 2 == 0 && (*answer)[0] == kMemoryAnswer &&
                            (*answer)[1] == kKeyListAnswer &&
                            ((*answer)[2] == kLastBlock || (*answer)[2] == kMoreBlocks) && answer->back() == '\0';
        if (!framed)
            throw NotAnAnswer(connection, "key list");
        for (std::size_t at = 3; at + 1 < answer->size(); at += 2) {
            std::string key = answer->substr(at, 2);
            if (!escpos::IsStoredGraphicsKey(key))
                throw NotAnAnswer(connection, "key list");
            keys.push_back(std::move(key));
        }
        // Every block is acknowledged: after the last one the printer waits for it too.
        if ((*answer)[2] == kLastBlock) {
            connection.Send(kAcknowledge, Clock::now() + answerTime);
            return keys;
        }
        request = kAcknowledge;
    }
    throw NotAnAnswer(connection, "key list");
}

} // namespace printer
