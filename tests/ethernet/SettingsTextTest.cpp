/*
 * Pins down how printer settings turn into text and back. Two families of parsers are covered: the
 * lenient ones, which give bytes for whatever they are handed, and the strict ones, which return
 * an empty optional for malformed text. Tables of text and expected result drive the lenient
 * parsers, and round trips tie them to the formatters. A change to a formatter can therefore fail
 * the parser tests as well.
 */
#include "SettingsText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace lomex;

TEST(SettingsText, TextForms)
{
    // dhcp is not set at first, and the first FormatIpColumn expectation relies on its default
    // being off.
    PrinterNetSettings s;
    s.ip = {192, 168, 0, 10};
    s.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(FormatAddress({0, 0, 0, 0}), "0.0.0.0");
    EXPECT_EQ(FormatAddress({255, 255, 255, 0}), "255.255.255.0");
    EXPECT_EQ(FormatIpColumn(s), "192.168.0.10");
    s.dhcp = true;
    EXPECT_EQ(FormatIpColumn(s), "192.168.0.10 (DHCP)");
    EXPECT_EQ(FormatPort(6001), "6001");
    EXPECT_EQ(FormatPort(0), "0");
    EXPECT_EQ(FormatPort(65535), "65535");
    EXPECT_EQ(FormatMac(s.mac), "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(FormatMac({0xFF, 0xA0, 0x0B, 0, 0, 0x10}), "FF:A0:0B:00:00:10");
}

struct DhcpCase {
    std::string text;
    bool on;

    // The quotes keep empty texts and outer blanks visible in a failure message.
    friend void PrintTo(const DhcpCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }
};

class DhcpReadBack : public ::testing::TestWithParam<DhcpCase> {};

TEST_P(DhcpReadBack, FromIpColumnText)
{
    EXPECT_EQ(DhcpFromIpColumn(GetParam().text), GetParam().on);
}

// The flag is on when the first upper-case 'D' stands anywhere but at the start: in "xD" it is at
// index 1 and counts, in "D" and "DHCP D" it is at index 0 and does not.
INSTANTIATE_TEST_SUITE_P(SettingsText, DhcpReadBack,
                         ::testing::Values(DhcpCase{"192.168.0.10 (DHCP)", true}, DhcpCase{"192.168.0.10", false},
                                           DhcpCase{"", false}, DhcpCase{"D", false},
                                           DhcpCase{"DHCP D", false}, // only the first 'D' counts
                                           DhcpCase{"xD", true}, DhcpCase{"1.2.3.4 (dhcp)", false}));

struct DottedCase {
    std::string text;
    Ipv4Bytes bytes;

    friend void PrintTo(const DottedCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }
};

class DottedParse : public ::testing::TestWithParam<DottedCase> {};

TEST_P(DottedParse, FollowsAtoiAndRepeatsAMissingField)
{
    EXPECT_EQ(ParseDottedAddress(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(SettingsText, DottedParse,
                         ::testing::Values(DottedCase{"192.168.0.10", {192, 168, 0, 10}},
                                           DottedCase{"192.168.0", {192, 168, 0, 0}}, DottedCase{"", {0, 0, 0, 0}},
                                           DottedCase{"300.1.2.3", {44, 1, 2, 3}}, DottedCase{"1.2", {1, 2, 2, 2}},
                                           DottedCase{"7", {7, 7, 7, 7}}, DottedCase{"1.2.", {1, 2, 0, 0}},
                                           DottedCase{"...", {0, 0, 0, 0}}, DottedCase{"1.2.3.4.5", {1, 2, 3, 4}},
                                           // blanks and a sign before the digits; anything after them is ignored
                                           DottedCase{" +10.\t-1.abc.7x", {10, 255, 0, 7}},
                                           DottedCase{"- 5.+-5.256.-256", {0, 0, 0, 0}},
                                           // past the range of int the exact value's low byte is kept
                                           DottedCase{"999999999999.4294967297.-4294967295.99999999999999999999999",
                                                      {0xFF, 0x01, 0x01, 0xFF}}));

struct MacCase {
    std::string text;
    MacBytes bytes;

    friend void PrintTo(const MacCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }
};

class MacParse : public ::testing::TestWithParam<MacCase> {};

TEST_P(MacParse, ReadsTwoUpperCaseHexDigitsPerField)
{
    EXPECT_EQ(ParseMacText(GetParam().text), GetParam().bytes);
}

// The first character is the high half of the byte, so the short field "1" reads as 0x10, not
// 0x01. Missing fields repeat the last one present, as in the dotted parser.
INSTANTIATE_TEST_SUITE_P(
    SettingsText, MacParse,
    ::testing::Values(MacCase{"00:1A:2B:3C:4D:5E", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
                      MacCase{"FF:FF:FF:FF:FF:FF", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                      MacCase{"", {0, 0, 0, 0, 0, 0}}, MacCase{"12:34", {0x12, 0x34, 0x34, 0x34, 0x34, 0x34}},
                      // short fields, characters past the second, and non-digits (lower case too) read as 0
                      MacCase{"1:A:::B9C:zz", {0x10, 0xA0, 0x00, 0x00, 0xB9, 0x00}},
                      MacCase{"ab:cd:ef:01:23:45", {0x00, 0x00, 0x00, 0x01, 0x23, 0x45}}));

TEST(SettingsText, MacTextRoundTrips)
{
    // Bytes below 0x10 matter here: 0x08 printed without its leading zero would be read back as
    // 0x80.
    for (const MacBytes mac : {MacBytes{0, 0, 0, 0, 0, 0}, MacBytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E},
                               MacBytes{0xFF, 0x0F, 0xF0, 0x80, 0x08, 0x9A}}) {
        EXPECT_EQ(ParseMacText(FormatMac(mac)), mac);
    }
}

TEST(SettingsText, AddressTextRoundTrips)
{
    for (const Ipv4Bytes address : {Ipv4Bytes{0, 0, 0, 0}, Ipv4Bytes{255, 255, 255, 255}, Ipv4Bytes{10, 0, 200, 9}}) {
        EXPECT_EQ(ParseDottedAddress(FormatAddress(address)), address);
    }
}

TEST(SettingsText, StrictFormsTakeOnlyWellFormedText)
{
    // The braced value needs its own parentheses, or the preprocessor would split the macro's
    // arguments at the commas.
    EXPECT_EQ(ParseStrictAddress("192.168.0.10"), (Ipv4Bytes{192, 168, 0, 10}));
    EXPECT_EQ(ParseStrictAddress("0.0.0.255"), (Ipv4Bytes{0, 0, 0, 255}));
    // A lone 0 is a valid field, but extra leading zeros are refused, as in "010" and "00".
    // Several of these texts, such as "192.168.0", are accepted by ParseDottedAddress.
    for (const char *bad : {"", "192.168.0", "1.2.3.4.5", "1.2.3.256", "1.2.3.0010", "1.2..4", "+1.2.3.4", " 1.2.3.4",
                            "1.2.3.4 ", "a.b.c.d", "010.200.9.9", "10.00.9.9"}) {
        EXPECT_FALSE(ParseStrictAddress(bad)) << '"' << bad << '"';
    }
    // Lower-case digits count here, while ParseMacText reads them as 0.
    EXPECT_EQ(ParseStrictMac("00:1a:2B:3c:4D:5e"), (MacBytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
    // The last text has the 17 characters and five colons of a valid address, so only the position
    // of the colons gives it away.
    for (const char *bad : {"", "00:1A:2B:3C:4D", "00:1A:2B:3C:4D:5E:6F", "00-1A-2B-3C-4D-5E", "0G:1A:2B:3C:4D:5E",
                            "001A:2B:3C:4D:5E:"}) {
        EXPECT_FALSE(ParseStrictMac(bad)) << '"' << bad << '"';
    }
}
