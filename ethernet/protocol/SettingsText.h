#pragma once

#include "PrinterNetSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lomex {

inline constexpr std::string_view kDhcpSuffix = " (DHCP)";

// "%d.%d.%d.%d"
std::string FormatAddress(const Ipv4Bytes &address);
// The address text of the IP address, followed by " (DHCP)" when dhcp is set.
std::string FormatIpColumn(const PrinterNetSettings &settings);
// "%u"
std::string FormatPort(std::uint16_t port);
// "%02X:%02X:%02X:%02X:%02X:%02X"
std::string FormatMac(const MacBytes &mac);

// On when the text has a 'D' and its first 'D' is not the first character.
bool DhcpFromIpColumn(std::string_view ipColumnText);

// Splits at '.' four times (a missing field repeats the last one) and reads each
// field as atoi does, keeping its low 8 bits.
Ipv4Bytes ParseDottedAddress(std::string_view text);
// Splits at ':' six times and reads the first two characters of each field as
// upper-case hexadecimal digits.
MacBytes ParseMacText(std::string_view text);

// Strict forms for text typed on a command line, where no dialog control shapes it: exactly four
// numbers 0..255 of one to three digits without a leading zero joined by '.', and six pairs of hexadecimal digits
// (either case) joined by ':'. Anything else gives nothing.
std::optional<Ipv4Bytes> ParseStrictAddress(std::string_view text);
std::optional<MacBytes> ParseStrictMac(std::string_view text);

} // namespace lomex
