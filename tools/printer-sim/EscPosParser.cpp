/*
 * Cuts the received bytes into text runs, control bytes and commands and hands each to a sink in
 * order. Feed queues new bytes, asks Length for the size and kind of the next piece, and keeps an
 * unfinished command for the next call. Unknown commands still reach the sink, after Report has
 * logged the first of their kind.
 */
#include "EscPosParser.h"

#include "CommandFrames.h"

#include <cstdio>

namespace printersim {
namespace {

unsigned Byte(std::string_view in, std::size_t at)
{
    return static_cast<unsigned char>(in[at]);
}

bool IsText(unsigned byte)
{
    return byte >= 0x20;
}

// ESC 4 n: italic in some encoders' output, no ESC/POS command; passed over whole, and named.
constexpr unsigned kItalic = '4';

} // namespace

EscPosParser::EscPosParser(Log log) : m_log(std::move(log)) {}

std::size_t EscPosParser::Length(std::string_view in, EscPosCommand::Kind &kind) const
{
    const unsigned first = Byte(in, 0);
    if (IsText(first)) {
        kind = EscPosCommand::Kind::Text;
        std::size_t end = 1;
        // The run also ends with the buffer, so text never waits: a run split over two Feed calls
        // reaches the sink as two.
        while (end < in.size() && IsText(Byte(in, end)))
            ++end;
        return end;
    }
    bool unknown = false;
    const std::size_t length = CommandLength(in, &unknown);
    kind = EscPosCommand::Kind::Command;
    if (length == kCommandIncomplete)
        return length;
    if (first != kEsc && first != kGs && first != kFs) {
        if (length == 1)
            kind = EscPosCommand::Kind::Control; // DLE alone too: no command follows it
        return length;
    }
    if (unknown || (first == kEsc && Byte(in, 1) == kItalic))
        kind = EscPosCommand::Kind::Unknown;
    return length;
}

void EscPosParser::Feed(std::string_view bytes, const Sink &sink)
{
    m_pending.append(bytes);
    // The sink's views point into m_pending, so it must not call Feed on this parser, and nothing
    // is erased until the loop ends.
    const std::string_view in = m_pending;
    std::size_t at = 0;
    while (at < in.size()) {
        EscPosCommand command;
        const std::size_t used = Length(in.substr(at), command.kind);
        if (used == kCommandIncomplete)
            break;
        command.bytes = in.substr(at, used);
        command.offset = m_offset + at;
        if (command.kind == EscPosCommand::Kind::Unknown)
            Report(command);
        sink(command);
        at += used;
    }
    m_pending.erase(0, at);
    // With m_offset 100 and 10 of 12 bytes used, the 2 left start at 110.
    m_offset += at;
}

void EscPosParser::Report(const EscPosCommand &command)
{
    // The key joins both bytes, so ESC 4 is 0x1B34; a repeat fails to insert and stays silent.
    if (!m_log || !m_told.insert(command.Prefix() << 8 | command.Code()).second)
        return;
    const unsigned prefix = command.Prefix();
    // FS is all that remains, as Length marks only ESC, GS and FS commands Unknown.
    const char *name = prefix == kEsc ? "ESC" : prefix == kGs ? "GS" : "FS";
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", command.Code());
    const std::string what = std::string(name) + " " + code;
    const std::string at = " at byte " + std::to_string(command.offset);
    if (prefix == kEsc && command.Code() == kItalic)
        m_log("passed over " + what + " n (italic of some encoders, no ESC/POS command)" + at);
    else
        m_log("passed over unknown command " + what + at);
}

} // namespace printersim
