/*
 * Drives the USB version check, the printer search and the sending of settings against a scripted
 * link and a clock that records its waits. A test first names the attached printers, queues what
 * the reads will return and picks the writes that fail, then makes one call. Afterwards it
 * compares the result with the recorded opens, writes, read limits, waits and closes. Reads use up
 * the script in order, so answers must be queued in the order the code asks for them.
 */
#include "FakeUsbLink.h"
#include "NoticeIds.h"

#include "DiscoveryPacket.h"
#include "PrinterSearch.h"
#include "UsbFrames.h"
#include "UsbPrinterLink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lomex::test {
namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

// Reuses the layout of a set request to make a reply with known settings, then puts a model code
// at its offset. Tests pass it whole, split or cut short.
Bytes ReplyOverUsb()
{
    PrinterNetSettings settings;
    settings.ip = {10, 0, 0, 7};
    settings.subnet = {255, 0, 0, 0};
    settings.gateway = {10, 0, 0, 1};
    settings.mac = {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01};
    settings.dhcp = true;
    settings.port = 9100;
    DiscoveryPacket packet = MakeSetRequest(settings, SetRequestChannel::Usb);
    packet.bytes[packet_offset::kModelCode] = 100;
    return {packet.bytes.begin(), packet.bytes.end()};
}

class UsbLinkTest : public ::testing::Test {
protected:
    FakeUsbLink link;
    FakeClock clock;
    // link and clock have to be declared above this member, because members are initialised in
    // declaration order and the context is built from both.
    SetupContext context{link, clock};
    NoticeLog notices{Language::English, {}};
};

struct VersionCase {
    std::string answer;
    UsbLinkState state;
    std::vector<TextId> notices;
    // c_str() ends the printed text at the first zero byte, so the answer with one inside shows as
    // "V1".
    friend void PrintTo(const VersionCase &c, std::ostream *os) { *os << '"' << c.answer.c_str() << '"'; }
};

// UsbLinkTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class VersionAnswer : public UsbLinkTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionAnswer, DecidesTheLink)
{
    link.attached = {"ORVIK-100"};
    link.Answer(GetParam().answer);
    EXPECT_EQ(CheckUsbPrinter(context, notices), GetParam().state);
    EXPECT_EQ(NoticeIds(notices.notices()), GetParam().notices);
    // Holds for every row: the link is closed once whether the version is accepted, too low or
    // unreadable.
    EXPECT_EQ(link.closes, 1);
}

// The limit lies between 1.04, refused as low firmware, and 1.05, accepted. Text without a '.',
// such as "VER 105", yields no version and is a communication error instead.
INSTANTIATE_TEST_SUITE_P(
    UsbLink, VersionAnswer,
    ::testing::Values(VersionCase{"V1.04  ", UsbLinkState::UsbFailed, {TextId::LowFirmware}},
                      VersionCase{"V1.05  ", UsbLinkState::UsbReady, {}},
                      VersionCase{"  2.00x", UsbLinkState::UsbReady, {}},
                      // Only the one digit before the '.' counts: "10.5" reads as 0.5.
                      VersionCase{"V10.50 ", UsbLinkState::UsbFailed, {TextId::LowFirmware}},
                      VersionCase{"VER 105", UsbLinkState::UsbFailed, {TextId::CommunicationError}},
                      // Read as atof reads: an exponent past the range is infinity, below it 0.
                      VersionCase{"1.0e999", UsbLinkState::UsbReady, {}},
                      VersionCase{"1.0e-99", UsbLinkState::UsbFailed, {TextId::LowFirmware}},
                      VersionCase{"V1.1e+1", UsbLinkState::UsbReady, {}},
                      // The text ends at the first zero byte: the '.' after it is not seen.
                      VersionCase{std::string("V1\0.05 ", 7), UsbLinkState::UsbFailed, {TextId::CommunicationError}}));

TEST_F(UsbLinkTest, NoPrinterOfTheFamilyMeansNetworkWithoutNotice)
{
    EXPECT_EQ(CheckUsbPrinter(context, notices), UsbLinkState::UsbAbsent);
    EXPECT_THAT(link.opens, ElementsAre("ORVIK-100", "ORVIK-100_OEM", "ZENTA30V", "ZENTA30H"));
    EXPECT_TRUE(link.writes.empty());
    EXPECT_TRUE(notices.notices().empty());
}

TEST_F(UsbLinkTest, FailedInitialiseIsACommunicationError)
{
    link.attached = {"ZENTA30V"};
    // Entries are indexes of writes, so 0 fails the first one. The link still records it, which is
    // why one write is expected below, and the version request never follows.
    link.failingWrites = {0};
    EXPECT_EQ(CheckUsbPrinter(context, notices), UsbLinkState::UsbFailed);
    EXPECT_THAT(NoticeIds(notices.notices()), ElementsAre(TextId::CommunicationError));
    EXPECT_EQ(link.writes.size(), 1u);
    EXPECT_TRUE(link.readLimits.empty());
}

TEST_F(UsbLinkTest, AnswerInTwoPiecesIsCollectedInOrder)
{
    link.attached = {"ORVIK-100"};
    link.Answer("_1.");
    link.EmptyReads(2);
    // The explicit length keeps the zero byte, which brings the answer to 3 + 4 = 7 bytes and ends
    // the collection.
    link.Answer(std::string("10 \0", 4));
    EXPECT_EQ(CheckUsbPrinter(context, notices), UsbLinkState::UsbReady);
    // Each read offers the room left after the bytes already there.
    EXPECT_THAT(link.readLimits, ElementsAre(99u, 96u, 96u, 96u));
    // Four reads but three waits: the read that completes the answer is not followed by one.
    EXPECT_EQ(clock.waits.size(), 3u);
    EXPECT_THAT(link.writes[0].bytes, ElementsAre(0x1B, 0x40));
    EXPECT_THAT(link.writes[1].bytes, ElementsAre(0x1D, 0x49, 0x41));
    EXPECT_EQ(link.writes[0].mode, 1);
    EXPECT_EQ(link.writes[1].mode, 1);
}

TEST_F(UsbLinkTest, TwentyFirstEmptyReadEndsTheCollection)
{
    link.attached = {"ORVIK-100"};
    // Empty reads count over the whole collection, not in a row.
    link.EmptyReads(10);
    link.Answer("V1");
    link.EmptyReads(30);
    EXPECT_EQ(CheckUsbPrinter(context, notices), UsbLinkState::UsbFailed);
    // 10 empty reads, the one with "V1" and 11 more empty ones make 22, the last being the 21st
    // empty read. Of the 40 empty reads queued, 40 - 21 = 19 are left.
    EXPECT_EQ(link.readLimits.size(), 22u);
    EXPECT_EQ(link.readScript.size(), 19u);
    EXPECT_EQ(clock.waits.size(), 21u);
    for (const auto wait : clock.waits) {
        EXPECT_EQ(wait, std::chrono::milliseconds(100));
    }
    EXPECT_THAT(NoticeIds(notices.notices()), ElementsAre(TextId::CommunicationError));
}

// Check and search share one script here: the first entry answers the version request, the other
// two carry the reply split after 20 bytes.
TEST_F(UsbLinkTest, PrinterFoundOnlyAsZenta30hIsCheckedAtFourthNameAndSearchedAtThird)
{
    link.attached = {"ZENTA30H"};
    link.Answer(std::string("V1.05\0\0", 7));
    const Bytes reply = ReplyOverUsb();
    link.readScript.emplace_back(reply.begin(), reply.begin() + 20);
    link.readScript.emplace_back(reply.begin() + 20, reply.end());

    const SearchOutcome outcome = SearchPrinters(context);

    EXPECT_EQ(outcome.linkState, UsbLinkState::UsbReady);
    // The first four opens belong to the check. The last three belong to the search, whose list
    // leaves out "ORVIK-100_OEM", so the same printer comes fourth in one and third in the other.
    EXPECT_THAT(link.opens, ElementsAre("ORVIK-100", "ORVIK-100_OEM", "ZENTA30V", "ZENTA30H", //
                                        "ORVIK-100", "ZENTA30V", "ZENTA30H"));
    ASSERT_EQ(outcome.rows.size(), 1u);
    EXPECT_EQ(outcome.rows[0].settings, DecodeReply(reply));
    EXPECT_THAT(NoticeIds(outcome.notices), ElementsAre(TextId::SearchComplete));
    EXPECT_EQ(link.closes, 2);
}

TEST_F(UsbLinkTest, SearchWritesItsFramesThenWaitsThreeSeconds)
{
    link.attached = {"ORVIK-100"};
    const Bytes reply = ReplyOverUsb();
    link.readScript.emplace_back(reply);
    EXPECT_TRUE(SearchUsbPrinter(context).has_value());
    ASSERT_EQ(link.writes.size(), 3u);
    EXPECT_THAT(link.writes[0].bytes, ElementsAre(0x1B, 0x40));
    EXPECT_THAT(link.writes[1].bytes, ElementsAre(0x08, 0x04, 0x30, 0x01, 0x01));
    EXPECT_THAT(link.writes[2].bytes, ElementsAre(0x1B, 0x40));
    for (const auto &write : link.writes) {
        EXPECT_EQ(write.mode, 1);
    }
    // This is the only wait, since the whole reply arrives in a single read.
    EXPECT_THAT(clock.waits, ElementsAre(std::chrono::milliseconds(3000)));
}

TEST_F(UsbLinkTest, ShortReplyIsListedWithZerosAfterTheLastEmptyRead)
{
    link.attached = {"ORVIK-100"};
    const Bytes reply = ReplyOverUsb();
    link.readScript.emplace_back(reply.begin(), reply.begin() + 13); // up to part of the gateway
    const std::optional<PrinterNetSettings> row = SearchUsbPrinter(context);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->ip, (Ipv4Bytes{10, 0, 0, 7}));
    EXPECT_EQ(row->gateway, (Ipv4Bytes{10, 0, 0, 0}));
    EXPECT_EQ(row->port, 0);
    EXPECT_EQ(link.closes, 1);
}

TEST_F(UsbLinkTest, SearchEndsWithoutRowWhenInitialiseFails)
{
    link.attached = {"ORVIK-100"};
    link.failingWrites = {0};
    EXPECT_FALSE(SearchUsbPrinter(context).has_value());
    EXPECT_EQ(link.writes.size(), 1u);
    EXPECT_EQ(link.closes, 0);
}

// The values are positional: IP, subnet, gateway, MAC, port and the DHCP flag. The request bytes
// checked below follow from them.
ChangeFields ValidFields()
{
    return {"192.168.0.20", "255.255.255.0", "192.168.0.1", "00:1A:2B:3C:4D:5E", "6001", true};
}

TEST_F(UsbLinkTest, UsbSetWritesHeaderThenRequestAndReadsNothing)
{
    link.attached = {"ZENTA30V"};
    EXPECT_EQ(SendUsbSetting(context, ValidFields(), notices), UsbSetResult::Sent);
    EXPECT_THAT(link.opens, ElementsAre("ORVIK-100", "ZENTA30V"));
    ASSERT_EQ(link.writes.size(), 2u);
    EXPECT_THAT(link.writes[0].bytes, ElementsAre(0x08, 0x04, 0x32, 0x23));
    const Bytes &request = link.writes[1].bytes;
    ASSERT_EQ(request.size(), kDiscoveryPacketSize);
    EXPECT_EQ(request[packet_offset::kCommand], 0x32);
    // Bytes 15 to 20 hold the MAC address, 21 the DHCP flag, and 22 and 23 the port, high byte
    // first: 0x17 * 256 + 0x71 = 6001.
    EXPECT_THAT(Bytes(request.begin() + 15, request.begin() + 24),
                ElementsAre(0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 1, 0x17, 0x71));
    // Setting writes in mode 0, unlike the check and the search, which use mode 1.
    EXPECT_EQ(link.writes[0].mode, 0);
    EXPECT_EQ(link.writes[1].mode, 0);
    EXPECT_TRUE(link.readLimits.empty());
    EXPECT_EQ(link.closes, 0);
}

TEST_F(UsbLinkTest, UsbSetStopsAfterFailedHeader)
{
    link.attached = {"ORVIK-100"};
    link.failingWrites = {0};
    // Sent is returned even though the header write fails, so callers cannot take it as proof of
    // delivery. The request itself is not written.
    EXPECT_EQ(SendUsbSetting(context, ValidFields(), notices), UsbSetResult::Sent);
    EXPECT_EQ(link.writes.size(), 1u);
}

} // namespace
} // namespace lomex::test
