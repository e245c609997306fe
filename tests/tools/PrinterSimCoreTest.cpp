/*
 * Feeds hand-built discovery datagrams to a simulated printer group and checks the answers, the
 * event line and the kept settings. No socket or real clock takes part: Handle gets the bytes, a
 * truncated flag, the sender's address and port, and the moment, and returns one event line with
 * the datagrams to send back. A change takes two calls in order, a set request that is only held
 * and then a commit made from that same request, which applies it. The group keeps the held
 * request, the settings and any running restart between calls, so the order of calls within a test
 * matters.
 */
#include "DiscoveryPacket.h"
#include "SimPrinters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <vector>

namespace printersim {
namespace {

using namespace std::chrono_literals;

const lomex::Ipv4Bytes kPc{10, 0, 0, 1};
// Differs from 2918, the port the replies are expected to go to, so a reply sent back to the
// asking port would show in the event line.
constexpr std::uint16_t kPcPort = 40000;
const SimClock::time_point kStart{1h}; // any moment will do: time only moves when a test says so

// Three printers whose addresses and MACs carry over into the next octet.
SimOptions GroupOptions()
{
    SimOptions options;
    options.first.ip = {10, 0, 1, 254};
    options.first.subnet = {255, 255, 0, 0};
    options.first.gateway = {10, 0, 0, 254};
    // The last octet is full, so the next printers get 02:00:00:00:01:00 and 02:00:00:00:01:01.
    // The tests write these out by hand to pick a printer.
    options.first.mac = {0x02, 0x00, 0x00, 0x00, 0x00, 0xFF};
    options.first.port = 9100;
    options.count = 3;
    return options;
}

class SimPrintersTest : public testing::Test {
protected:
    // Sends to the fixture's own group as an untruncated datagram from kPc. Tests that need other
    // options build their own SimPrinters and call Handle on it directly.
    Handling Send(const lomex::DiscoveryPacket &packet, SimClock::time_point now = kStart)
    {
        return printers.Handle({packet.bytes, false, kPc, kPcPort}, now);
    }

    // Address, subnet, gateway and port all differ from those in GroupOptions, so a field that was
    // not applied shows when whole settings are compared. The MAC is the caller's, because it
    // selects the printer that takes the change.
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

    // Must stay above printers: members are initialised in the order of declaration, and printers
    // is built from this one. A test that changes it afterwards has to build a new SimPrinters
    // from it.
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
        // Answers come in the order of the printers, so one index serves for the answer, the
        // address and the MAC.
        const Answer &a = h.answers[i];
        EXPECT_EQ(a.from, addresses[i]);
        ASSERT_EQ(a.bytes.size(), lomex::kDiscoveryPacketSize);
        // Byte 2 holds the command, the same byte WithCommand overwrites further down.
        EXPECT_EQ(a.bytes[2], kSearchReplyCommand);
        const lomex::PrinterNetSettings s = lomex::DecodeReply(a.bytes);
        EXPECT_EQ(s.ip, addresses[i]);
        EXPECT_EQ(s.mac, macs[i]);
        EXPECT_EQ(s.port, 9100);
        EXPECT_EQ(s.gateway, options.first.gateway);
        // The reply goes to the asker's address but to port 2918, not to port 40000 the search
        // came from.
        EXPECT_NE(a.event.find("reply to=10.0.0.1:2918 "), std::string::npos) << a.event;
    }
}

TEST_F(SimPrintersTest, OversizeDatagramGoesAheadOfTheReplies)
{
    options.oversizeFirst = true;
    // With one printer, two answers can only be the oversize datagram and that printer's single
    // reply.
    options.count = 1;
    SimPrinters one(options);
    const Handling h = one.Handle({lomex::MakeSearchRequest().bytes, false, kPc, kPcPort}, kStart);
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
    // rfind with position 0 matches only at the very start, so this checks how the line begins and
    // leaves its remaining fields open.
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

    // No set request has come yet, so even a well-formed commit has nothing to match.
    EXPECT_EQ(Send(lomex::MakeSetCommit(set)).event, "ignored from=10.0.0.1:40000 reason=no-matching-set");
    Send(set);
    // Now a request is held, but this commit comes from one with port 7000 instead of 6001. The
    // same MAC is not enough; the contents must agree too.
    EXPECT_EQ(Send(lomex::MakeSetCommit(lomex::MakeSetRequest(other, lomex::SetRequestChannel::Network))).event,
              "ignored from=10.0.0.1:40000 reason=no-matching-set");
    EXPECT_EQ(printers.Settings(0).port, 9100);
}

// A set request and its commit to a printer that misbehaves in one of the ways a change must survive.
struct ChangeCase {
    const char *name;
    // Withholds only the answer: the request is still held, and the SilentSet row below expects
    // its commit to be applied.
    bool silentSet;
    bool ignoreCommit;
    const char *commitEvent; // how the commit's event line starts
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const ChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimPrintersChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(SimPrintersChange, AnswersTheSetAndAppliesTheCommitAsTold)
{
    const ChangeCase &c = GetParam();
    SimOptions options = GroupOptions();
    options.silentSet = c.silentSet;
    options.ignoreCommit = c.ignoreCommit;
    SimPrinters printers(options);
    // Starting from the second printer's own settings keeps its MAC, which addresses the request,
    // and leaves address and port as the only changes.
    lomex::PrinterNetSettings wanted = printers.Settings(1);
    wanted.ip = {192, 168, 7, 9};
    wanted.port = 6001;
    const lomex::DiscoveryPacket set = lomex::MakeSetRequest(wanted, lomex::SetRequestChannel::Network);

    const Handling answered = printers.Handle({set.bytes, false, kPc, kPcPort}, kStart);
    EXPECT_EQ(answered.event.rfind("set from=10.0.0.1:40000 mac=02:00:00:00:01:00 ip=192.168.7.9 ", 0), 0u)
        << answered.event;
    EXPECT_EQ(answered.event.ends_with(" unanswered"), c.silentSet) << answered.event;
    ASSERT_EQ(answered.answers.size(), c.silentSet ? 0u : 1u);
    if (!c.silentSet) {
        EXPECT_EQ(answered.answers[0].bytes[2], kSetReplyCommand);
    }

    // A repeated commit meets the same printer: once applied, nothing is pending any more.
    const auto commit = lomex::MakeSetCommit(set);
    const Handling committed = printers.Handle({commit.bytes, false, kPc, kPcPort}, kStart);
    EXPECT_EQ(committed.event.rfind(c.commitEvent, 0), 0u) << committed.event;
    EXPECT_TRUE(committed.answers.empty());
    // Whether the set request was answered plays no part here; only ignoreCommit decides if the
    // settings change.
    const bool applies = !c.ignoreCommit;
    EXPECT_EQ(printers.Settings(1) == wanted, applies);
    EXPECT_EQ(printers.Settings(1).port, applies ? 6001 : 9100);
    const Handling again = printers.Handle({commit.bytes, false, kPc, kPcPort}, kStart);
    EXPECT_EQ(again.event, applies ? "ignored from=10.0.0.1:40000 reason=no-matching-set"
                                   : "ignored from=10.0.0.1:40000 reason=ignore-commit");
}

// All four combinations of the two flags. The last argument names each test after its case, so the
// names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, SimPrintersChange,
    testing::Values(ChangeCase{"Plain", false, false, "commit from=10.0.0.1:40000 applied mac=02:00:00:00:01:00 "},
                    ChangeCase{"IgnoreCommit", false, true, "ignored from=10.0.0.1:40000 reason=ignore-commit"},
                    ChangeCase{"SilentSet", true, false, "commit from=10.0.0.1:40000 applied mac=02:00:00:00:01:00 "},
                    ChangeCase{"SilentSetIgnoreCommit", true, true,
                               "ignored from=10.0.0.1:40000 reason=ignore-commit"}),
    [](const testing::TestParamInfo<ChangeCase> &info) { return info.param.name; });

// After applying a commit the printer is deaf for the restart time, the others in its group are not;
// then it answers with its new settings.
TEST_F(SimPrintersTest, RestartingPrinterAnswersNothingUntilItsRestartEnds)
{
    options.restart = 2000ms;
    SimPrinters group(options);
    options.count = 1;
    // Built after count drops to 1, while group was built before and keeps its three printers.
    // Both take the 2000 ms restart.
    SimPrinters alone(options);
    const lomex::MacBytes second{2, 0, 0, 0, 1, 0};
    const lomex::DiscoveryPacket set = lomex::MakeSetRequest(NewSettings(second), lomex::SetRequestChannel::Network);
    const lomex::DiscoveryPacket search = lomex::MakeSearchRequest();
    auto send = [](SimPrinters &to, const lomex::DiscoveryPacket &packet, SimClock::time_point now) {
        return to.Handle({packet.bytes, false, kPc, kPcPort}, now);
    };

    EXPECT_FALSE(group.NextRestartEnd());
    send(group, set, kStart);
    const Handling committed = send(group, lomex::MakeSetCommit(set), kStart);
    EXPECT_TRUE(committed.event.ends_with(" restart-ms=2000")) << committed.event;
    // The end is counted from the moment passed with the commit: kStart plus 2000 ms.
    ASSERT_EQ(group.NextRestartEnd(), kStart + 2000ms);

    // One millisecond before the end, the last moment at which the printer must still be deaf at
    // this resolution.
    const SimClock::time_point during = kStart + 1999ms;
    const Handling searched = send(group, search, during);
    // Two printers can still answer, so the line reads as an ordinary search, and only the missing
    // second answer shows the restart.
    EXPECT_EQ(searched.event, "search from=10.0.0.1:40000");
    ASSERT_EQ(searched.answers.size(), 2u);
    EXPECT_EQ(searched.answers[0].from, group.Address(0));
    EXPECT_EQ(searched.answers[1].from, group.Address(2));
    for (const lomex::DiscoveryPacket &packet : {set, lomex::MakeSetCommit(set)}) {
        const Handling h = send(group, packet, during);
        EXPECT_EQ(h.event, "ignored from=10.0.0.1:40000 reason=restarting");
        EXPECT_TRUE(h.answers.empty());
    }
    EXPECT_TRUE(group.EndRestarts(during).empty());

    // Answering again does not wait for the end to be reported.
    const SimClock::time_point after = kStart + 2000ms;
    // At exactly 2000 ms the printer answers again: the end itself no longer belongs to the
    // restart.
    const Handling back = send(group, search, after);
    ASSERT_EQ(back.answers.size(), 3u);
    EXPECT_EQ(lomex::DecodeReply(back.answers[1].bytes), NewSettings(second));
    // The end is reported once, with the settings now in force. After that no restart is left to
    // wait for, and a later call returns nothing.
    EXPECT_EQ(group.EndRestarts(after),
              std::vector<std::string>{"restarted mac=02:00:00:00:01:00 ip=192.168.7.9 subnet=255.255.255.0 "
                                       "gateway=192.168.7.1 port=6001 dhcp=1"});
    EXPECT_FALSE(group.NextRestartEnd());
    EXPECT_TRUE(group.EndRestarts(after + 1h).empty());

    // A printer alone says why a search goes unanswered.
    const lomex::DiscoveryPacket ownSet =
        lomex::MakeSetRequest(NewSettings(options.first.mac), lomex::SetRequestChannel::Network);
    // This group has only the first printer, so the request carries the first MAC; one for the
    // second would be for another printer.
    send(alone, ownSet, kStart);
    send(alone, lomex::MakeSetCommit(ownSet), kStart);
    const Handling unanswered = send(alone, search, during);
    EXPECT_EQ(unanswered.event, "ignored from=10.0.0.1:40000 reason=restarting");
    EXPECT_TRUE(unanswered.answers.empty());
    EXPECT_EQ(send(alone, search, after).answers.size(), 1u);
}

// Each printer's search reply goes out N times back to back; the oversize datagram and the set reply once.
TEST_F(SimPrintersTest, ReplyRepeatSendsEachSearchReplyThatOften)
{
    for (const unsigned repeat : {1u, 3u, kMaxReplyRepeat}) {
        SCOPED_TRACE(repeat);
        options.replyRepeat = repeat;
        options.oversizeFirst = true;
        SimPrinters repeating(options);
        const Handling h = repeating.Handle({lomex::MakeSearchRequest().bytes, false, kPc, kPcPort}, kStart);
        // One oversize datagram, then repeat answers for each of three printers: with repeat 3
        // that makes 1 + 9 = 10.
        ASSERT_EQ(h.answers.size(), 1 + 3 * repeat);
        EXPECT_EQ(h.answers[0].bytes.size(), kOversizeLength);
        for (std::size_t printer = 0; printer < 3; ++printer) {
            // A printer's copies lie together. With repeat 3, printer 1 starts at index 1 + 1 * 3
            // = 4, and its copies 2 and 3 are at 3 + 2 = 5 and 3 + 3 = 6.
            const Answer &first = h.answers[1 + printer * repeat];
            EXPECT_EQ(first.from, repeating.Address(printer));
            EXPECT_EQ(first.event.find(" repeat="), std::string::npos) << first.event;
            for (unsigned copy = 2; copy <= repeat; ++copy) {
                const Answer &again = h.answers[printer * repeat + copy];
                EXPECT_EQ(again.from, first.from);
                EXPECT_EQ(again.bytes, first.bytes);
                // Numbering starts at 2 and the first sending carries no mark, so with repeat 1
                // the event lines look as they do without repeats.
                EXPECT_EQ(again.event, first.event + " repeat=" + std::to_string(copy));
            }
        }
        const lomex::DiscoveryPacket set =
            lomex::MakeSetRequest(NewSettings(options.first.mac), lomex::SetRequestChannel::Network);
        // Exactly one answer although oversizeFirst is still on: neither the repeats nor the
        // oversize datagram apply to a set request.
        EXPECT_EQ(repeating.Handle({set.bytes, false, kPc, kPcPort}, kStart).answers.size(), 1u);
    }
}

struct IgnoredCase {
    const char *name;
    std::vector<std::uint8_t> bytes;
    // Handed to Handle beside the bytes. The Truncated row sends a complete search request, so
    // this flag alone must get it ignored.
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

// Changes the command of a valid search request and nothing else, so length and framing cannot be
// the reason it is ignored.
std::vector<std::uint8_t> WithCommand(std::uint8_t command)
{
    auto bytes = Bytes(lomex::MakeSearchRequest());
    bytes[2] = command;
    return bytes;
}

std::vector<IgnoredCase> IgnoredCases()
{
    lomex::PrinterNetSettings stranger;
    // None of the group's three MACs, which run from 02:00:00:00:00:FF to 02:00:00:00:01:01.
    stranger.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    auto unframed = Bytes(lomex::MakeSearchRequest());
    // Clearing this one byte is enough for the packet to count as unframed, while its length stays
    // right.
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
    const Handling h = printers.Handle({c.bytes, c.truncated, c.sender, 2918}, kStart);
    EXPECT_TRUE(h.answers.empty());
    // Looks for the reason anywhere in the line, as the sender's address before it differs from
    // row to row.
    EXPECT_NE(h.event.find(std::string("reason=") + c.reason), std::string::npos) << h.event;
}

INSTANTIATE_TEST_SUITE_P(Table, SimPrintersIgnore, testing::ValuesIn(IgnoredCases()),
                         [](const testing::TestParamInfo<IgnoredCase> &info) { return info.param.name; });

} // namespace
} // namespace printersim
