/*
 * Pins down, byte by byte, the 35-byte discovery packets and the short USB frames. Expected
 * packets are built by Framed from literal bytes, independently of the code under test, while the
 * decoding and filtering tests mostly start from a packet made by MakeSetRequest and then cut,
 * lengthen or alter it. DecodeReply is held to accept any bytes at all, and IsPrinterReply to be
 * the strict check of what counts as a printer's answer.
 */
#include "DiscoveryPacket.h"
#include "SettingsText.h"
#include "UsbFrames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace lomex;
using ::testing::ElementsAreArray;

namespace {

std::vector<std::uint8_t> Bytes(const DiscoveryPacket &packet)
{
    return {packet.bytes.begin(), packet.bytes.end()};
}

// 35 bytes: AA AA <command> <body 3..32> 55 55
std::vector<std::uint8_t> Framed(std::uint8_t command, const std::vector<std::uint8_t> &body)
{
    // Starts zeroed, so a body shorter than 30 bytes leaves the reserved bytes 0, and the
    // comparison also proves that the packet sends nothing there.
    std::vector<std::uint8_t> bytes(35, 0);
    bytes[0] = bytes[1] = 0xAA;
    bytes[2] = command;
    for (std::size_t i = 0; i < body.size() && i < 30; ++i) {
        bytes[3 + i] = body[i];
    }
    bytes[33] = bytes[34] = 0x55;
    return bytes;
}

// Every address differs from the others, so swapped fields would show up. The model code keeps its
// default, since a set request does not carry it and a decoded one must compare equal.
PrinterNetSettings SampleSettings()
{
    PrinterNetSettings s;
    s.ip = {192, 168, 0, 10};
    s.subnet = {255, 255, 255, 0};
    s.gateway = {192, 168, 0, 1};
    s.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    s.dhcp = false;
    s.port = 6001;
    return s;
}

} // namespace

// An empty body means that bytes 3 to 32 must all be zero.
TEST(DiscoveryPacket, SearchRequestIsHeaderCommandZeroTrailer)
{
    EXPECT_THAT(Bytes(MakeSearchRequest()), ElementsAreArray(Framed(0x00, {})));
}

struct SetRequestCase {
    const char *name;
    PrinterNetSettings settings;
    SetRequestChannel channel;
    std::vector<std::uint8_t> expected;

    // GoogleTest finds this by argument lookup and prints the case's name in failures instead of a
    // dump of its bytes.
    friend void PrintTo(const SetRequestCase &c, std::ostream *os) { *os << c.name; }
};

class SetRequest : public ::testing::TestWithParam<SetRequestCase> {};

TEST_P(SetRequest, LaysOutTheSettings)
{
    const SetRequestCase &c = GetParam();
    EXPECT_THAT(Bytes(MakeSetRequest(c.settings, c.channel)), ElementsAreArray(c.expected));
}

PrinterNetSettings WithDhcpPortModel(bool dhcp, std::uint16_t port, std::uint8_t model)
{
    PrinterNetSettings s = SampleSettings();
    s.dhcp = dhcp;
    s.port = port;
    s.modelCode = model;
    return s;
}

// Body byte n is packet byte 3 + n: IP at 3, subnet at 7, gateway at 11, MAC at 15, DHCP at 21,
// port at 22 and 23. The port goes high byte first: 6001 is 0x1771, sent as 0x17, 0x71, and 65534
// is sent as 0xFF, 0xFE. The channel changes only the command, 0x02 for the network and 0x32 for
// USB. A model code of 100 would show at byte 24, which is expected to stay 0.
INSTANTIATE_TEST_SUITE_P(
    DiscoveryPacket, SetRequest,
    ::testing::Values(SetRequestCase{"Port6001OverNetwork", WithDhcpPortModel(false, 6001, 0),
                                     SetRequestChannel::Network,
                                     Framed(0x02, {192, 168,  0,    10,   255,  255,  255,  0, 192,  168, 0,
                                                   1,   0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0, 0x17, 0x71})},
                      // DHCP goes out as exactly 1; the model code is never sent.
                      SetRequestCase{"Port65534DhcpOverUsb", WithDhcpPortModel(true, 65534, 100),
                                     SetRequestChannel::Usb,
                                     Framed(0x32, {192, 168,  0,    10,   255,  255,  255,  0, 192,  168, 0,
                                                   1,   0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 1, 0xFF, 0xFE})}),
    [](const auto &info) { return std::string(info.param.name); });

// The commit repeats the whole request and replaces byte 2 alone, whichever channel's command
// stood there.
TEST(DiscoveryPacket, CommitIsTheRequestWithCommandFour)
{
    for (const auto channel : {SetRequestChannel::Network, SetRequestChannel::Usb}) {
        const DiscoveryPacket request = MakeSetRequest(WithDhcpPortModel(true, 9100, 7), channel);
        std::vector<std::uint8_t> expected = Bytes(request);
        expected[2] = 0x04;
        EXPECT_THAT(Bytes(MakeSetCommit(request)), ElementsAreArray(expected));
    }
}

TEST(DiscoveryPacket, DecodeReadsBytes3To24Unchecked)
{
    // Header, command and trailer are all wrong; the reserved bytes are noise.
    std::vector<std::uint8_t> reply = {0x12, 0x34, 0x99, 10,   0,    0,    7,    255,  0,    0,    0,    10,
                                       0,    0,    1,    0xDE, 0xAD, 0xBE, 0xEF, 0,    1,    2,    0x23, 0x8C,
                                       100,  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    ASSERT_EQ(reply.size(), kDiscoveryPacketSize);

    // The port is read high byte first: 0x23, 0x8C is 35 * 256 + 140 = 9100. The model code is
    // byte 24, the last one read.
    const PrinterNetSettings s = DecodeReply(reply);
    EXPECT_EQ(s.ip, (Ipv4Bytes{10, 0, 0, 7}));
    EXPECT_EQ(s.subnet, (Ipv4Bytes{255, 0, 0, 0}));
    EXPECT_EQ(s.gateway, (Ipv4Bytes{10, 0, 0, 1}));
    EXPECT_EQ(s.mac, (MacBytes{0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01}));
    EXPECT_TRUE(s.dhcp); // byte 21 is 2: any nonzero value is on
    EXPECT_EQ(s.port, 9100);
    EXPECT_EQ(s.modelCode, 100);
    EXPECT_EQ(FormatIpColumn(s), "10.0.0.7 (DHCP)");
}

TEST(DiscoveryPacket, DecodeOfAShortReplyReadsZeroPastItsEnd)
{
    // DHCP is on here although the expected settings have it off: the cut must lose it, along with
    // the port.
    const std::vector<std::uint8_t> full =
        Bytes(MakeSetRequest(WithDhcpPortModel(true, 6001, 0), SetRequestChannel::Network));
    // Cut inside the MAC: the rest of the MAC, DHCP and the port read as 0.
    const std::vector<std::uint8_t> cut(full.begin(), full.begin() + 18);
    // The 18 bytes kept are 0 to 17. The MAC starts at byte 15, so only its first three bytes
    // survive.
    PrinterNetSettings expected = SampleSettings();
    expected.mac = {0x00, 0x1A, 0x2B, 0, 0, 0};
    expected.port = 0;
    EXPECT_EQ(DecodeReply(cut), expected);

    EXPECT_EQ(DecodeReply({}), PrinterNetSettings{});
}

// The extra bytes are nonzero, so reading any of them into a field would break the equality.
TEST(DiscoveryPacket, DecodeIgnoresBytesPastThe35th)
{
    std::vector<std::uint8_t> bytes = Bytes(MakeSetRequest(SampleSettings(), SetRequestChannel::Network));
    bytes.resize(100, 0xEE);
    EXPECT_EQ(DecodeReply(bytes), SampleSettings());
}

TEST(UsbFrames, SearchFrameSetHeaderAndPrinterCommands)
{
    EXPECT_THAT(MakeUsbSearchFrame(), ElementsAreArray({0x08, 0x04, 0x30, 0x01, 0x01}));
    EXPECT_THAT(MakeUsbSetHeader().bytes(), ElementsAreArray({0x08, 0x04, 0x32, 0x23}));
    EXPECT_THAT(kEscInitialize, ElementsAreArray({0x1B, 0x40}));
    EXPECT_THAT(kGsTransmitVersion, ElementsAreArray({0x1D, 0x49, 0x41}));
}

// Only a printer's answer makes a row: what another PC sends on the port, and anything cut, long
// or unframed, does not.
TEST(DiscoveryPacket, PrinterReplyIsFramedFullLengthWithAStationMac)
{
    // The addresses are left at their defaults: the reply passes on its frame, command and MAC
    // alone.
    PrinterNetSettings settings;
    settings.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    DiscoveryPacket reply = MakeSetRequest(settings, SetRequestChannel::Network);
    // The packet was built as a set request, whose command is itself refused, so it needs another
    // command to pass as an answer.
    reply.bytes[2] = 0x01;
    const std::vector<std::uint8_t> good = Bytes(reply);
    EXPECT_TRUE(IsPrinterReply(good));

    struct Change {
        const char *what;
        std::size_t offset;
        std::uint8_t value;
    };
    // Each case alters one byte of a good reply, so a refusal can only come from that byte. 0x01
    // at byte 15 sets the lowest bit of the MAC's first octet, which marks a group address that no
    // single station has.
    for (const Change change :
         {Change{"header", 0, 0xAB}, Change{"header", 1, 0x00}, Change{"trailer", 33, 0x54},
          Change{"trailer", 34, 0x00}, Change{"search request", 2, 0x00}, Change{"set request", 2, 0x02},
          Change{"commit", 2, 0x04}, Change{"usb set", 2, 0x32}, Change{"multicast MAC", 15, 0x01}}) {
        std::vector<std::uint8_t> bytes = good;
        bytes[change.offset] = change.value;
        EXPECT_FALSE(IsPrinterReply(bytes)) << change.what;
    }
    for (const std::uint8_t fill : {0x00, 0xFF}) { // no MAC, the broadcast MAC
        std::vector<std::uint8_t> bytes = good;
        // Bytes 15 to 20 are the whole MAC.
        std::fill(bytes.begin() + 15, bytes.begin() + 21, fill);
        EXPECT_FALSE(IsPrinterReply(bytes)) << int{fill};
    }
    for (const std::size_t length : {0, 1, 5, 34, 36}) {
        std::vector<std::uint8_t> bytes = good;
        // Growing to 36 appends one more 0x55, so the frame is intact and only the length is
        // wrong; 34 loses just the last trailer byte.
        bytes.resize(length, 0x55);
        EXPECT_FALSE(IsPrinterReply(bytes)) << length << " bytes";
    }
    for (const std::uint8_t command : {0x01, 0x03, 0x05, 0x31, 0xFF}) { // a printer may answer with any other
        std::vector<std::uint8_t> bytes = good;
        bytes[2] = command;
        EXPECT_TRUE(IsPrinterReply(bytes)) << int{command};
    }
}
