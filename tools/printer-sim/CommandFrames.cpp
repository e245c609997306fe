#include "CommandFrames.h"

namespace printersim {
namespace {

// GS k's first form ends its data with NUL; a field longer than the longest barcode is not one.
constexpr std::size_t kMaxNulField = 255;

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
        return 1; // not known: the ESC alone, what follows is data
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
        return 1;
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
        return 1;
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

} // namespace

std::size_t CommandLength(std::string_view in)
{
    if (in.empty())
        return kCommandIncomplete;
    switch (Byte(in, 0)) {
    case kEsc:
        return Esc(in);
    case kGs:
        return Gs(in);
    case kFs:
        return Fs(in);
    case kDle:
        return Dle(in);
    default:
        return 1;
    }
}

} // namespace printersim
