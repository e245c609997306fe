#include "CommandFrames.h"

#include <algorithm>
#include <optional>

namespace printersim {
namespace {

// GS k's first form ends its data with NUL; a field longer than the longest barcode is not one.
constexpr std::size_t kMaxNulField = 255;
// What the tables below return for a command they do not have.
constexpr std::size_t kNotKnown = static_cast<std::size_t>(-1);

unsigned Byte(std::string_view in, std::size_t at)
{
    return static_cast<unsigned char>(in[at]);
}

std::size_t Fixed(std::string_view in, std::size_t length)
{
    return in.size() < length ? kCommandIncomplete : length;
}

// pL pH (or p1 to p4) at `at`, counting the bytes after them.
std::size_t Counted(std::string_view in, std::size_t at, int lengthBytes)
{
    if (in.size() < at + static_cast<std::size_t>(lengthBytes))
        return kCommandIncomplete;
    std::size_t count = 0;
    for (int i = lengthBytes - 1; i >= 0; --i)
        count = count << 8 | Byte(in, at + static_cast<std::size_t>(i));
    return Fixed(in, at + static_cast<std::size_t>(lengthBytes) + count);
}

std::size_t Esc(std::string_view in)
{
    if (in.size() < 2)
        return kCommandIncomplete;
    switch (Byte(in, 1)) {
    case '@':
    case '2':
    case 'i':
    case 'm':
    case 'v':
    case '<':
        return 2;
    case '$':
    case '\\':
    case 'c':
        return Fixed(in, 4);
    case 'p':
        return Fixed(in, 5);
    case 'D': { // tab positions, ended by NUL
        const std::size_t end = in.find('\0', 2);
        if (end != std::string_view::npos && end <= 2 + 32)
            return end + 1;
        return in.size() >= 2 + 33 ? 2 : kCommandIncomplete;
    }
    case '*': { // bit image: one byte a column, or three for the 24-dot modes
        if (in.size() < 5)
            return kCommandIncomplete;
        const std::size_t columns = Byte(in, 3) + 256 * std::size_t{Byte(in, 4)};
        const unsigned mode = Byte(in, 2);
        return Fixed(in, 5 + columns * (mode == 32 || mode == 33 ? 3 : 1));
    }
    case '!':
    case 'E':
    case 'G':
    case '-':
    case 'a':
    case 't':
    case '3':
    case 'd':
    case 'J':
    case ' ':
    case 'M':
    case 'R':
    case 'T':
    case 'V':
    case 'r':
    case '{':
    case '=':
    case '?':
    case '%':
    case 'e':
    case 'u':
        return Fixed(in, 3);
    default:
        return kNotKnown;
    }
}

// FS q n [xL xH yL yH d...]n: each image x * 8 columns of y bytes.
std::size_t BitImages(std::string_view in)
{
    if (in.size() < 3)
        return kCommandIncomplete;
    std::size_t at = 3;
    for (unsigned i = 0; i < Byte(in, 2); ++i) {
        if (in.size() < at + 4)
            return kCommandIncomplete;
        const std::size_t bytesWide = Byte(in, at) + 256 * std::size_t{Byte(in, at + 1)};
        const std::size_t bytesHigh = Byte(in, at + 2) + 256 * std::size_t{Byte(in, at + 3)};
        at += 4 + bytesWide * bytesHigh * 8;
        if (in.size() < at)
            return kCommandIncomplete;
    }
    return at;
}

std::size_t Fs(std::string_view in)
{
    if (in.size() < 2)
        return kCommandIncomplete;
    switch (Byte(in, 1)) {
    case '!':
    case '-':
    case 'C':
    case 'W':
        return Fixed(in, 3);
    case 'p':
    case 'S':
        return Fixed(in, 4);
    case 'q':
        return BitImages(in);
    case '(':
        return Counted(in, 3, 2);
    case '&':
    case '.':
        return 2;
    default:
        return kNotKnown;
    }
}

std::size_t Barcode(std::string_view in)
{
    if (in.size() < 3)
        return kCommandIncomplete;
    const unsigned form = Byte(in, 2);
    if (form <= 6) {
        const std::size_t end = in.find('\0', 3);
        if (end == std::string_view::npos)
            return in.size() - 3 > kMaxNulField ? 3 : kCommandIncomplete;
        return end + 1;
    }
    if (form < 65 || form > 79)
        return 3;
    return in.size() < 4 ? kCommandIncomplete : Fixed(in, 4 + std::size_t{Byte(in, 3)});
}

std::size_t Raster(std::string_view in)
{
    if (in.size() < 3)
        return kCommandIncomplete;
    if (Byte(in, 2) != '0' && Byte(in, 2) != 0)
        return 2;
    if (in.size() < 8)
        return kCommandIncomplete;
    const std::size_t bytesWide = Byte(in, 4) + 256 * std::size_t{Byte(in, 5)};
    const std::size_t rows = Byte(in, 6) + 256 * std::size_t{Byte(in, 7)};
    return Fixed(in, 8 + bytesWide * rows);
}

std::size_t Gs(std::string_view in)
{
    if (in.size() < 2)
        return kCommandIncomplete;
    switch (Byte(in, 1)) {
    case 'V': {
        if (in.size() < 3)
            return kCommandIncomplete;
        const unsigned mode = Byte(in, 2);
        const bool withFeed = mode == 65 || mode == 66 || mode == 97 || mode == 98 || mode == 103 || mode == 104;
        return withFeed ? Fixed(in, 4) : 3;
    }
    case 'k':
        return Barcode(in);
    case '(':
        return Counted(in, 3, 2);
    case '8': // the long form of GS ( L: a four-byte length
        if (in.size() < 3)
            return kCommandIncomplete;
        return Byte(in, 2) == 'L' ? Counted(in, 3, 4) : 2;
    case 'v':
        return Raster(in);
    case ':':
        return 2;
    case 'P':
    case '$':
    case '\\':
    case 'L':
    case 'W':
        return Fixed(in, 4);
    case '^':
        return Fixed(in, 5);
    case '*': { // a downloaded bit image: x * 8 columns of y bytes
        if (in.size() < 4)
            return kCommandIncomplete;
        return Fixed(in, 4 + std::size_t{Byte(in, 2)} * Byte(in, 3) * 8);
    }
    case '!':
    case 'B':
    case 'h':
    case 'w':
    case 'H':
    case 'f':
    case 'I':
    case 'a':
    case 'r':
    case 'b':
    case '/':
        return Fixed(in, 3);
    default:
        return kNotKnown;
    }
}

std::size_t Dle(std::string_view in)
{
    if (in.size() < 2)
        return kCommandIncomplete;
    switch (Byte(in, 1)) {
    case 0x04: // EOT: real-time status
    case 0x05: // ENQ: real-time request
        return Fixed(in, 3);
    case 0x14: // DC4: real-time pulse or power off
        return Fixed(in, 5);
    default:
        return 1;
    }
}

// ESC 4 n: italic in some encoders' output, no ESC/POS command; its n is passed over with it.
constexpr unsigned kItalic = '4';
// FS 2 c1 c2 and a 24 x 24 dot character: 3 bytes a column.
constexpr std::size_t kKanjiBytes = 72;
// GS D's header before the BMP file: GS D m fn a kc1 kc2 b c.
constexpr std::size_t kBmpHeader = 9;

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

// The rarer commands of the reference, which neither side acts on; none when `in` (at least two
// bytes) starts none of them.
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

std::size_t CommandLength(std::string_view in, bool *unknown)
{
    if (unknown)
        *unknown = false;
    if (in.empty())
        return kCommandIncomplete;
    std::size_t length = 1;
    switch (Byte(in, 0)) {
    case kEsc:
        length = Esc(in);
        break;
    case kGs:
        length = Gs(in);
        break;
    case kFs:
        length = Fs(in);
        break;
    case kDle:
        return Dle(in);
    default:
        return 1;
    }
    if (length != kNotKnown)
        return length;
    if (const std::optional<std::size_t> more = MoreLength(in))
        return *more;
    // Not a command of the reference: its prefix and code byte are passed over, and what follows
    // is taken as it comes.
    if (unknown)
        *unknown = true;
    return 2;
}

} // namespace printersim
