#include "EscPosParser.h"

#include "CommandFrames.h"

#include <algorithm>
#include <cstdio>
#include <optional>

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

// ESC 4 n: italic in some encoders' output, no ESC/POS command; its n is passed over with it.
constexpr unsigned kItalic = '4';
// FS 2 c1 c2 and a 24 x 24 dot character: 3 bytes a column.
constexpr std::size_t kKanjiBytes = 72;
// GS D's header before the BMP file: GS D m fn a kc1 kc2 b c.
constexpr std::size_t kBmpHeader = 9;

std::size_t Fixed(std::string_view in, std::size_t length)
{
    return in.size() < length ? kCommandIncomplete : length;
}

// pL pH (or more length bytes) at `at`, counting the bytes after them.
std::size_t Counted(std::string_view in, std::size_t at, std::size_t bytes)
{
    if (in.size() < at + bytes)
        return kCommandIncomplete;
    std::size_t count = 0;
    for (std::size_t i = bytes; i-- > 0;)
        count = count << 8 | Byte(in, at + i);
    return Fixed(in, at + bytes + count);
}

// ESC & y c1 c2, then for each character from c1 to c2 its width x and y * x bytes.
std::size_t UserCharacters(std::string_view in)
{
    if (in.size() < 5)
        return kCommandIncomplete;
    const std::size_t height = Byte(in, 2);
    std::size_t at = 5;
    for (unsigned c = Byte(in, 3); c <= Byte(in, 4); ++c) {
        if (in.size() <= at)
            return kCommandIncomplete;
        at += 1 + height * Byte(in, at);
    }
    return Fixed(in, at);
}

// GS D's header, then a Windows BMP file, which gives its own size at its bytes 2 to 5.
std::size_t BmpLength(std::string_view in)
{
    if (in.size() < kBmpHeader + 6)
        return kCommandIncomplete;
    std::size_t size = 0;
    for (std::size_t i = 4; i-- > 0;)
        size = size << 8 | Byte(in, kBmpHeader + 2 + i);
    return Fixed(in, kBmpHeader + std::max<std::size_t>(size, 6));
}

// GS C: the older counter commands, GS C ; ending its five fields with ';'.
std::optional<std::size_t> Counter(std::string_view in)
{
    if (in.size() < 3)
        return kCommandIncomplete;
    switch (Byte(in, 2)) {
    case '0':
    case '2':
        return Fixed(in, 5);
    case '1':
        return Fixed(in, 9);
    case ';': {
        std::size_t at = 3;
        for (int field = 0; field < 5; ++field) {
            const std::size_t end = in.find(';', at);
            if (end == std::string_view::npos)
                return kCommandIncomplete;
            at = end + 1;
        }
        return at;
    }
    default:
        return std::nullopt; // none of them
    }
}

// The commands of the reference that the answering side's framing leaves alone, as printing
// nothing is all they need there; none when `in` (at least two bytes) starts none of them.
std::optional<std::size_t> MoreLength(std::string_view in)
{
    const unsigned prefix = Byte(in, 0);
    const unsigned code = Byte(in, 1);
    if (prefix == kEsc) {
        switch (code) {
        case 0x0C: // FF: print the page
        case 'L':
        case 'S':
            return 2;
        case 'U':
        case kItalic:
            return Fixed(in, 3);
        case 'W':
            return Fixed(in, 10);
        case '(':
            return Counted(in, 3, 2);
        case '&':
            return UserCharacters(in);
        default:
            return std::nullopt;
        }
    }
    if (prefix == kGs) {
        switch (code) {
        case 'c':
            return 2;
        case '#':
        case 'E':
        case 'T':
        case 'j':
            return Fixed(in, 3);
        case 'g': // GS g 0 m nL nH and GS g 2 m nL nH: the maintenance counters
            return Fixed(in, 6);
        case 'z':
            return Fixed(in, 5);
        case 'C':
            return Counter(in);
        case 'D':
            return BmpLength(in);
        default:
            return std::nullopt;
        }
    }
    if (prefix == kFs) {
        switch (code) {
        case '2':
            return Fixed(in, 4 + kKanjiBytes);
        case '?':
            return Fixed(in, 4);
        case 'g': // FS g 1 m a1 a2 a3 a4 nL nH d..., FS g 2 m a1 a2 a3 a4 nL nH
            if (in.size() < 3)
                return kCommandIncomplete;
            return Byte(in, 2) == '1' ? Counted(in, 8, 2) : Fixed(in, 10);
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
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
    kind = EscPosCommand::Kind::Command;
    if (length != 1)
        return length;
    if (first != kEsc && first != kGs && first != kFs) {
        kind = EscPosCommand::Kind::Control; // DLE alone too: no command follows it
        return 1;
    }
    // A command the reference defines, or one it does not: then the prefix and the code byte
    // are passed over and what follows is taken as it comes.
    const std::optional<std::size_t> more = MoreLength(in);
    if (more && !(first == kEsc && Byte(in, 1) == kItalic))
        return *more;
    kind = EscPosCommand::Kind::Unknown;
    return more.value_or(2);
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
    const unsigned prefix = command.Prefix();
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
