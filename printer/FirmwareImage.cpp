/*
 * Reads and writes the firmware file format, a fixed-size header followed by the payload, and
 * compares the versions it carries. Parsing goes from header to payload size to checksum and stops
 * at the first mismatch; building fills the same offsets from the payload. The same CRC-32 serves
 * the image here and the single blocks of a download.
 */
#include "FirmwareImage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace printer::firmware {
namespace {

constexpr std::size_t kModelAt = 8;
constexpr std::size_t kVersionAt = kModelAt + kModelField;
constexpr std::size_t kSizeAt = kVersionAt + kVersionField;
constexpr std::size_t kCrcAt = kSizeAt + 4;
// Each offset follows from the field before it, so a changed field width that no longer fits the
// header size stops the build here.
static_assert(kCrcAt + 4 == kHeaderSize);

// Builds the table for CRC-32 with its polynomial in reversed bit order: entry n is what eight
// single-bit steps make of n, so Crc32 can take a byte at a time.
constexpr std::array<std::uint32_t, 256> MakeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A text field: printable ASCII, then only NULs.
std::optional<std::string> Field(std::span<const std::uint8_t> bytes)
{
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    // A byte after the first NUL, an unprintable character or an empty text makes the field
    // invalid. Text that fills the whole width without a NUL is accepted.
    if (std::any_of(end, bytes.end(), [](std::uint8_t b) { return b != 0; }) ||
        std::any_of(bytes.begin(), end, [](std::uint8_t b) { return b < 0x20 || b > 0x7E; }) || end == bytes.begin())
        return std::nullopt;
    return std::string(bytes.begin(), end);
}

// Copies at most width - 1 characters and writes no NUL itself: it relies on `out` being
// zero-filled, as EncodeHeader makes it.
void PutField(std::vector<std::uint8_t> &out, std::size_t at, std::string_view text, std::size_t width)
{
    std::copy_n(text.begin(), std::min(text.size(), width - 1), out.begin() + static_cast<std::ptrdiff_t>(at));
}

std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // Does not check the length; ParseHeader has done so. The bytes are widened before the shift,
    // as a high byte shifted by 24 would not fit a signed int.
    return bytes[at] | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

void PutLe32(std::vector<std::uint8_t> &out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string_view StripLeadingZeros(std::string_view digits)
{
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    return digits;
}

} // namespace

std::string DescribeRefusal(std::uint8_t reason)
{
    // There is no default case: a reason not listed falls through to the last line, which shows
    // its number.
    switch (static_cast<Refusal>(reason)) {
    case Refusal::OtherModel:
        return "the file is for another model";
    case Refusal::BadHeader:
        return "the printer does not read the file's header";
    case Refusal::BlockChecksum:
        return "a block came damaged";
    case Refusal::OutOfTurn:
        return "a block came out of turn";
    case Refusal::TooLong:
        return "more data came than the file's header says";
    case Refusal::Incomplete:
        return "less data came than the file's header says";
    case Refusal::ImageChecksum:
        return "the firmware it received does not match the file's checksum";
    }
    return "the printer refused it (reason " + std::to_string(reason) + ")";
}

// The inversion at both ends lets a result be passed back in to go on: Crc32(b, Crc32(a)) equals
// the checksum of a followed by b. No bytes give `crc` back unchanged.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc)
{
    crc = ~crc;
    for (const std::uint8_t byte : bytes)
        crc = kTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::optional<Header> ParseHeader(std::span<const std::uint8_t> bytes)
{
    // The length comes first, since the comparison and the fixed offsets below read without
    // checks. Bytes past the header are ignored.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0)
        return std::nullopt;
    Header header;
    const auto model = Field(bytes.subspan(kModelAt, kModelField));
    const auto version = Field(bytes.subspan(kVersionAt, kVersionField));
    if (!model || !version || !IsVersion(*version))
        return std::nullopt;
    header.model = *model;
    header.version = *version;
    header.payloadSize = Le32(bytes, kSizeAt);
    header.payloadCrc = Le32(bytes, kCrcAt);
    if (header.payloadSize > kLargestPayload)
        return std::nullopt;
    return header;
}

std::vector<std::uint8_t> EncodeHeader(const Header &header)
{
    std::vector<std::uint8_t> out(kHeaderSize, 0);
    std::copy(kMagic.begin(), kMagic.end(), out.begin());
    PutField(out, kModelAt, header.model, kModelField);
    PutField(out, kVersionAt, header.version, kVersionField);
    PutLe32(out, kSizeAt, header.payloadSize);
    PutLe32(out, kCrcAt, header.payloadCrc);
    return out;
}

std::variant<Image, std::string> ParseImage(std::span<const std::uint8_t> file)
{
    const std::optional<Header> header = ParseHeader(file);
    if (!header)
        return std::string("it is not a firmware file of this printer family");
    // Cannot wrap below zero: ParseHeader accepts nothing shorter than kHeaderSize.
    const std::size_t have = file.size() - kHeaderSize;
    if (have != header->payloadSize)
        return "it is damaged: its header says " + std::to_string(header->payloadSize) +
               " bytes of firmware, it holds " + std::to_string(have);
    const std::span<const std::uint8_t> payload = file.subspan(kHeaderSize);
    if (Crc32(payload) != header->payloadCrc)
        return std::string("it is damaged: its checksum (CRC-32) does not match");
    return Image{*header, {payload.begin(), payload.end()}};
}

std::vector<std::uint8_t> MakeImage(std::string_view model, std::string_view version,
                                    std::span<const std::uint8_t> payload)
{
    std::vector<std::uint8_t> file = EncodeHeader(
        {std::string(model), std::string(version), static_cast<std::uint32_t>(payload.size()), Crc32(payload)});
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

// Takes the digits on both sides of the first dot: in "1.04 ESC/POS" the dot is at 1, start goes
// to 0 and end to 4, giving "1.04". A later dot is not tried when the first lacks digits on either
// side.
std::optional<std::string> VersionInText(std::string_view text)
{
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    std::size_t start = dot;
    while (start > 0 && IsDigit(text[start - 1]))
        --start;
    std::size_t end = dot + 1;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    if (start == dot || end == dot + 1)
        return std::nullopt;
    return std::string(text.substr(start, end - start));
}

// The whole text must be digits, one dot, digits. "1.0.4" fails, because the second dot is not a
// digit.
bool IsVersion(std::string_view version)
{
    const std::size_t dot = version.find('.');
    return dot != std::string_view::npos && dot > 0 && dot + 1 < version.size() &&
           std::all_of(version.begin(), version.begin() + static_cast<std::ptrdiff_t>(dot), IsDigit) &&
           std::all_of(version.begin() + static_cast<std::ptrdiff_t>(dot) + 1, version.end(), IsDigit);
}

int CompareVersions(std::string_view a, std::string_view b)
{
    // Without a dot the whole text is the whole part and the fraction is empty, so "2" equals
    // "2.0".
    const std::size_t aDot = std::min(a.find('.'), a.size());
    const std::size_t bDot = std::min(b.find('.'), b.size());
    const std::string_view aWhole = StripLeadingZeros(a.substr(0, aDot));
    const std::string_view bWhole = StripLeadingZeros(b.substr(0, bDot));
    // With leading zeros gone, more digits mean a larger number, and equal lengths compare as
    // text: 10 is above 9. Nothing is converted, so long numbers cannot overflow.
    if (aWhole.size() != bWhole.size())
        return aWhole.size() < bWhole.size() ? -1 : 1;
    if (aWhole != bWhole)
        return aWhole < bWhole ? -1 : 1;
    // Fractions compare digit by digit, the shorter one padded with zeros: 1.1 = 1.10 > 1.04.
    std::string aFraction(a.substr(std::min(aDot + 1, a.size())));
    std::string bFraction(b.substr(std::min(bDot + 1, b.size())));
    const std::size_t width = std::max(aFraction.size(), bFraction.size());
    // Padding makes the fraction a decimal one, not a counter: 1.9 becomes 90 and ranks above
    // 1.10.
    aFraction.resize(width, '0');
    bFraction.resize(width, '0');
    return aFraction == bFraction ? 0 : aFraction < bFraction ? -1 : 1;
}

} // namespace printer::firmware
