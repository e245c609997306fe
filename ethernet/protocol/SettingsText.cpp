#include "SettingsText.h"

#include <array>
#include <charconv>
#include <cstddef>

namespace lomex {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// One step of the field splitting both parsers share: without the separator the
// remainder is the field and stays as it is, so a missing field repeats the last.
std::string_view NextField(std::string_view &remainder, char separator)
{
    const std::size_t at = remainder.find(separator);
    if (remainder.empty() || at == std::string_view::npos) {
        return remainder;
    }
    const std::string_view field = remainder.substr(0, at);
    remainder.remove_prefix(at + 1);
    return field;
}

bool IsCBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// atoi's reading (blanks, optional sign, digits, no digits gives 0) reduced to
// the low 8 bits. atoi leaves overflow undefined; the wrap of the exact value
// is kept here, which is also what glibc gives for any number a long holds.
std::uint8_t AtoiLowByte(std::string_view field)
{
    std::size_t i = 0;
    while (i < field.size() && IsCBlank(field[i])) {
        ++i;
    }
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    unsigned value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = (value * 10 + static_cast<unsigned>(field[i] - '0')) & 0xFFu;
    }
    return static_cast<std::uint8_t>(negative ? (0x100u - value) & 0xFFu : value);
}

// Only '0'-'9' and 'A'-'F' are digits here; any other character, or one past
// the end of a short field, counts as 0 so no text can make the parser misbehave.
unsigned HexNibble(std::string_view field, std::size_t index)
{
    if (index >= field.size()) {
        return 0;
    }
    const char c = field[index];
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<unsigned>(c - 'A' + 10);
    }
    return 0;
}

std::optional<unsigned> StrictHexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<unsigned>(c - 'A' + 10);
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<unsigned>(c - 'a' + 10);
    }
    return std::nullopt;
}

} // namespace

std::string FormatAddress(const Ipv4Bytes &address)
{
    std::string text;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (i != 0) {
            text += '.';
        }
        text += std::to_string(address[i]);
    }
    return text;
}

std::string FormatIpColumn(const PrinterNetSettings &settings)
{
    std::string text = FormatAddress(settings.ip);
    if (settings.dhcp) {
        text += kDhcpSuffix;
    }
    return text;
}

std::string FormatPort(std::uint16_t port)
{
    return std::to_string(port);
}

std::string FormatMac(const MacBytes &mac)
{
    std::string text;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        if (i != 0) {
            text += ':';
        }
        text += kHexDigits[mac[i] >> 4];
        text += kHexDigits[mac[i] & 0x0F];
    }
    return text;
}

bool DhcpFromIpColumn(std::string_view ipColumnText)
{
    const std::size_t at = ipColumnText.find('D');
    return at != std::string_view::npos && at != 0;
}

Ipv4Bytes ParseDottedAddress(std::string_view text)
{
    Ipv4Bytes address{};
    std::string_view remainder = text;
    for (auto &octet : address) {
        octet = AtoiLowByte(NextField(remainder, '.'));
    }
    return address;
}

MacBytes ParseMacText(std::string_view text)
{
    MacBytes mac{};
    std::string_view remainder = text;
    for (auto &byte : mac) {
        const std::string_view field = NextField(remainder, ':');
        byte = static_cast<std::uint8_t>((HexNibble(field, 0) << 4) | HexNibble(field, 1));
    }
    return mac;
}

std::optional<Ipv4Bytes> ParseStrictAddress(std::string_view text)
{
    Ipv4Bytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t dot = text.find('.');
        const bool last = i + 1 == bytes.size();
        if (last != (dot == std::string_view::npos)) {
            return std::nullopt;
        }
        const std::string_view field = text.substr(0, dot);
        unsigned value = 0;
        const char *end = field.data() + field.size();
        const auto [ptr, error] = std::from_chars(field.data(), end, value);
        // A leading zero is refused: other tools read 010 as octal 8, so its meaning is unclear.
        const bool leadingZero = field.size() > 1 && field.front() == '0';
        if (field.empty() || field.size() > 3 || leadingZero || error != std::errc{} || ptr != end || value > 255) {
            return std::nullopt;
        }
        bytes[i] = static_cast<std::uint8_t>(value);
        text = last ? std::string_view{} : text.substr(dot + 1);
    }
    return bytes;
}

std::optional<MacBytes> ParseStrictMac(std::string_view text)
{
    MacBytes bytes{};
    if (text.size() != bytes.size() * 3 - 1) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto high = StrictHexDigit(text[i * 3]);
        const auto low = StrictHexDigit(text[i * 3 + 1]);
        if (!high || !low || (i + 1 < bytes.size() && text[i * 3 + 2] != ':')) {
            return std::nullopt;
        }
        bytes[i] = static_cast<std::uint8_t>(*high << 4 | *low);
    }
    return bytes;
}

} // namespace lomex
