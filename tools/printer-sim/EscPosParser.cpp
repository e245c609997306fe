#include "EscPosParser.h"

#include "CommandFrames.h"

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

} // namespace

EscPosParser::EscPosParser(Log log) : m_log(std::move(log)) {}

std::size_t EscPosParser::Length(std::string_view in, EscPosCommand::Kind &kind) const
{
    const unsigned first = Byte(in, 0);
    if (IsText(first)) {
        kind = EscPosCommand::Kind::Text;
        std::size_t end = 1;
        while (end < in.size() && IsText(Byte(in, end)))
            ++end;
        return end;
    }
    const std::size_t length = CommandLength(in);
    kind = length > 1 ? EscPosCommand::Kind::Command : EscPosCommand::Kind::Control;
    return length;
}

void EscPosParser::Feed(std::string_view bytes, const Sink &sink)
{
    m_pending.append(bytes);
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
    m_offset += at;
}

void EscPosParser::Report(const EscPosCommand &command)
{
    if (!m_log || !m_told.insert(command.Prefix() << 8 | command.Code()).second)
        return;
    m_log("unknown command at byte " + std::to_string(command.offset));
}

} // namespace printersim
