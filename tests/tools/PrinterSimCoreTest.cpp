#include "DiscoveryPacket.h"
#include "SimPrinters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace printersim {
namespace {

const lomex::Ipv4Bytes kPc{10, 0, 0, 1};
constexpr std::uint16_t kPcPort = 40000;

// Three printers whose addresses and MACs carry over into the next octet.
SimOptions GroupOptions()
{
    SimOptions options;
    options.first.ip = {10, 0, 1, 254};
    options.first.subnet = {255, 255, 0, 0};
    options.first.gateway = {10, 0, 0, 254};
    options.first.mac = {0x02, 0x00, 0x00, 0x00, 0x00, 0xFF};
    options.first.port = 9100;
    options.count = 3;
    return options;
}

class SimPrintersTest : public testing::Test {
protected:
    Handling Send(const lomex::DiscoveryPacket &packet, lomex::Ipv4Bytes from = kPc)
    {
        return printers.Handle({packet.bytes, false, from, kPcPort});
    }

    static lomex::PrinterNetSettings NewSettings(const lomex::MacBytes &mac)
    {
        lomex::PrinterNetSettings s;
        s.ip = {192, 168, 7, 9};
        s.subnet = {255, 255, 255, 0};
        s.gateway = {192, 168, 7, 1};
        s.mac = mac;
        s.dhcp = true;
        s.port = 6001;
        return s;
    }

    SimOptions options = GroupOptions();
    SimPrinters printers{options};
};

TEST_F(SimPrintersTest, SearchIsAnsweredByEveryPrinterFromItsOwnAddress)
{
    const Handling h = Send(lomex::MakeSearchRequest());
    EXPECT_EQ(h.event, "search from=10.0.0.1:40000");
    ASSERT_EQ(h.answers.size(), 3u);
    const lomex::Ipv4Bytes addresses[] = {{10, 0, 1, 254}, {10, 0, 1, 255}, {10, 0, 2, 0}};
    const lomex::MacBytes macs[] = {{2, 0, 0, 0, 0, 0xFF}, {2, 0, 0, 0, 1, 0}, {2, 0, 0, 0, 1, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        const Answer &a = h.answers[i];
        EXPECT_EQ(a.from, addresses[i]);
        ASSERT_EQ(a.bytes.size(), lomex::kDiscoveryPacketSize);
        EXPECT_EQ(a.bytes[2], kSearchReplyCommand);
        const lomex::PrinterNetSettings s = lomex::DecodeReply(a.bytes);
        EXPECT_EQ(s.ip, addresses[i]);
        EXPECT_EQ(s.mac, macs[i]);
        EXPECT_EQ(s.port, 9100);
        EXPECT_EQ(s.gateway, options.first.gateway);
        EXPECT_NE(a.event.find("reply to=10.0.0.1:2918 "), std::string::npos) << a.event;
    }
}

TEST_F(SimPrintersTest, OversizeDatagramGoesAheadOfTheReplies)
{
    options.oversizeFirst = true;
    options.count = 1;
    SimPrinters one(options);
    const Handling h = one.Handle({lomex::MakeSearchRequest().bytes, false, kPc, kPcPort});
    ASSERT_EQ(h.answers.size(), 2u);
    EXPECT_GT(h.answers[0].bytes.size(), lomex::kDiscoveryPacketSize);
    EXPECT_EQ(h.answers[1].bytes.size(), lomex::kDiscoveryPacketSize);
}

TEST_F(SimPrintersTest, SetThenMatchingCommitAppliesTheSettingsToThatPrinterOnly)
{
    const lomex::MacBytes second{2, 0, 0, 0, 1, 0};
    const lomex::DiscoveryPacket set = lomex::MakeSetRequest(NewSettings(second), lomex::SetRequestChannel::Network);

    const Handling answered = Send(set);
    ASSERT_EQ(answered.answers.size(), 1u);
    EXPECT_EQ(answered.answers[0].from, (lomex::Ipv4Bytes{10, 0, 1, 255}));
    EXPECT_EQ(answered.answers[0].bytes[2], kSetReplyCommand);
    EXPECT_EQ(printers.Settings(1).ip, (lomex::Ipv4Bytes{10, 0, 1, 255})); // not yet applied

    const Handling committed = Send(lomex::MakeSetCommit(set));
    EXPECT_TRUE(committed.answers.empty());
    EXPECT_EQ(committed.event.rfind("commit from=10.0.0.1:40000 applied ", 0), 0u) << committed.event;
    EXPECT_EQ(printers.Settings(1), NewSettings(second));
    EXPECT_EQ(printers.Settings(0).ip, (lomex::Ipv4Bytes{10, 0, 1, 254}));
    EXPECT_EQ(printers.Settings(2).ip, (lomex::Ipv4Bytes{10, 0, 2, 0}));

    // The new settings are what the next search reports; the answering address stays.
    const Handling search = Send(lomex::MakeSearchRequest());
    EXPECT_EQ(lomex::DecodeReply(search.answers[1].bytes), NewSettings(second));
    EXPECT_EQ(search.answers[1].from, (lomex::Ipv4Bytes{10, 0, 1, 255}));
}

TEST_F(SimPrintersTest, CommitThatDiffersFromTheSetRequestIsIgnored)
{
    const lomex::MacBytes first{2, 0, 0, 0, 0, 0xFF};
    const lomex::DiscoveryPacket set = lomex::MakeSetRequest(NewSettings(first), lomex::SetRequestChannel::Network);
    lomex::PrinterNetSettings other = NewSettings(first);
    other.port = 7000;

    EXPECT_EQ(Send(lomex::MakeSetCommit(set)).event, "ignored from=10.0.0.1:40000 reason=no-matching-set");
    Send(set);
    EXPECT_EQ(Send(lomex::MakeSetCommit(lomex::MakeSetRequest(other, lomex::SetRequestChannel::Network))).event,
              "ignored from=10.0.0.1:40000 reason=no-matching-set");
    EXPECT_EQ(printers.Settings(0).port, 9100);
}

struct IgnoredCase {
    const char *name;
    std::vector<std::uint8_t> bytes;
    bool truncated;
    lomex::Ipv4Bytes sender;
    const char *reason;
};

void PrintTo(const IgnoredCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<std::uint8_t> Bytes(const lomex::DiscoveryPacket &p)
{
    return {p.bytes.begin(), p.bytes.end()};
}

std::vector<std::uint8_t> WithCommand(std::uint8_t command)
{
    auto bytes = Bytes(lomex::MakeSearchRequest());
    bytes[2] = command;
    return bytes;
}

std::vector<IgnoredCase> IgnoredCases()
{
    lomex::PrinterNetSettings stranger;
    stranger.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    auto unframed = Bytes(lomex::MakeSearchRequest());
    unframed[34] = 0;
    auto shortOne = Bytes(lomex::MakeSearchRequest());
    shortOne.pop_back();
    return {
        {"OwnDatagram", Bytes(lomex::MakeSearchRequest()), false, {10, 0, 1, 255}, "own-datagram"},
        {"Truncated", Bytes(lomex::MakeSearchRequest()), true, kPc, "oversize"},
        {"Short", shortOne, false, kPc, "short"},
        {"Unframed", unframed, false, kPc, "unframed"},
        {"OtherPrintersReply", WithCommand(kSearchReplyCommand), false, {10, 0, 9, 9}, "not-a-request"},
        {"UsbSetRequest", WithCommand(0x32), false, kPc, "not-a-request"},
        {"SetForAnotherMac", Bytes(lomex::MakeSetRequest(stranger, lomex::SetRequestChannel::Network)), false, kPc,
         "other-mac"},
        {"FromBroadcastAddress", Bytes(lomex::MakeSearchRequest()), false, {255, 255, 255, 255}, "unanswerable-sender"},
        {"FromZeroAddress", Bytes(lomex::MakeSearchRequest()), false, {0, 0, 0, 0}, "unanswerable-sender"},
    };
}

class SimPrintersIgnore : public testing::TestWithParam<IgnoredCase> {};

TEST_P(SimPrintersIgnore, AnswersNothing)
{
    SimPrinters printers(GroupOptions());
    const IgnoredCase &c = GetParam();
    const Handling h = printers.Handle({c.bytes, c.truncated, c.sender, 2918});
    EXPECT_TRUE(h.answers.empty());
    EXPECT_NE(h.event.find(std::string("reason=") + c.reason), std::string::npos) << h.event;
}

INSTANTIATE_TEST_SUITE_P(Table, SimPrintersIgnore, testing::ValuesIn(IgnoredCases()),
                         [](const testing::TestParamInfo<IgnoredCase> &info) { return info.param.name; });

} // namespace
} // namespace printersim
