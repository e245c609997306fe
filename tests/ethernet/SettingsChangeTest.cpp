/*
 * Tests changing a printer's settings over USB and over the network, from the confirmation
 * question to the final notice. The USB cases read the request from the writes recorded by the
 * fake link; the network cases run fake printers inside a LoopbackPeer handler and look at the
 * commands that were sent. A network change runs as a survey, the set request with retries, one
 * commit, and searches until the target reports the new settings. The fixtures build on each
 * other, ChangeTest holding the link, the clock and the question counter, and NetworkChangeTest
 * adding the printers and the recorded traffic.
 */
#include "FakeNetPrinter.h"
#include "FakeUsbLink.h"
#include "LoopbackPeer.h"
#include "NoticeIds.h"

#include "DiscoveryPacket.h"
#include "SettingsChange.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>

namespace lomex::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

constexpr Ipv4Bytes kPeerAddress{127, 0, 0, 2};

// All fields but the port are valid, so a refusal in the port tests can be traced to the port. The
// MAC is the text form of kTargetMac below, which is how a fake printer becomes the target.
ChangeFields Fields(std::string port)
{
    return {"192.168.0.20", "255.255.255.0", "192.168.0.1", "00:1A:2B:3C:4D:5E", std::move(port), false};
}

class ChangeTest : public ::testing::Test {
protected:
    FakeUsbLink link;
    FakeClock clock;
    // Counts the main confirmation only; questions about conflicts are counted in
    // NetworkChangeTest::warnings.
    int questionsAsked = 0;

    // The callback keeps a pointer to the fixture to count the question, so it must not be used
    // after the test has ended.
    ConfirmCallback Answer(bool yes)
    {
        return [this, yes](const Notice &question) {
            EXPECT_EQ(question.buttons, NoticeButtons::YesNo);
            ++questionsAsked;
            return yes;
        };
    }

    void AttachUsbPrinter()
    {
        link.attached = {"ORVIK-100"};
        // The length is given because the answer ends in two zero bytes: built from the literal
        // alone, the string would stop at the first of them and hold 5 characters instead of 7.
        link.Answer(std::string("V1.05\0\0", 7));
    }
};

// The port rule, seen over USB where what would be sent is visible in the writes.
struct PortCase {
    std::string portText;
    std::optional<std::uint16_t> sent; // nothing: refused
    // Looked at only when nothing is sent. The default fits numbers outside the range; text that
    // cannot be read as an integer names IntegerRequired instead.
    TextId refusal = TextId::PortOutOfRange;
    // GoogleTest finds this function through the argument's type and prints the port text of a
    // failing case in place of the raw bytes of the struct.
    friend void PrintTo(const PortCase &c, std::ostream *os) { *os << '"' << c.portText << '"'; }
};

class PortRule : public ChangeTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortRule, DecidesWhatIsSent)
{
    AttachUsbPrinter();
    SetupContext context{link, clock};
    const ChangeOutcome outcome = ChangeSettings(context, Fields(GetParam().portText), Answer(true));
    // The link check makes two writes before the change starts. An accepted change adds two more,
    // the last of which is the request, while a refused one leaves the count at two.
    const std::size_t checkWrites = 2;
    if (GetParam().sent) {
        ASSERT_EQ(link.writes.size(), checkWrites + 2);
        const Bytes &request = link.writes.back().bytes;
        // The port is stored high byte first: 6001 is sent as 0x17, 0x71, and 0x17 * 256 + 0x71
        // gives 6001 again.
        EXPECT_EQ((request[22] << 8) | request[23], *GetParam().sent);
        EXPECT_TRUE(outcome.Completed());
        EXPECT_TRUE(outcome.disableChangeButton);
    } else {
        EXPECT_EQ(link.writes.size(), checkWrites);
        EXPECT_THAT(NoticeIds(outcome.notices), ElementsAre(TextId::ConfirmChange, GetParam().refusal));
        EXPECT_FALSE(outcome.Completed());
        EXPECT_FALSE(outcome.disableChangeButton); // the button stays as it is
    }
    EXPECT_FALSE(outcome.settingChanged); // never over USB
}

// The pairs 1023/1024 and 65534/65535 sit on both sides of the bounds, so the accepted range is
// 1024 to 65534. Blanks and a plus sign around a number are accepted. "-1" reads as an integer and
// is out of range, but 99999999999 does not fit an integer and is refused like text that is no
// number.
INSTANTIATE_TEST_SUITE_P(Change, PortRule,
                         ::testing::Values(PortCase{"1023", std::nullopt}, PortCase{"1024", 1024},
                                           PortCase{"65534", 65534}, PortCase{"65535", std::nullopt},
                                           PortCase{" +6001 ", 6001}, PortCase{"-1", std::nullopt},
                                           PortCase{"", std::nullopt, TextId::IntegerRequired},
                                           PortCase{"60a1", std::nullopt, TextId::IntegerRequired},
                                           PortCase{"99999999999", std::nullopt, TextId::IntegerRequired}));

// Over USB the question comes first and the port is read after a Yes, so even a port that will be
// refused costs one question. The network way does it in the opposite order.
TEST_F(ChangeTest, UsbWayAsksBeforeReadingThePort)
{
    AttachUsbPrinter();
    SetupContext context{link, clock};
    const ChangeOutcome outcome = ChangeSettings(context, Fields("80"), Answer(true));
    EXPECT_THAT(NoticeIds(outcome.notices), ElementsAre(TextId::ConfirmChange, TextId::PortOutOfRange));
    EXPECT_EQ(questionsAsked, 1);
}

// A No leaves the button usable here, unlike the network way, where it is disabled even after a
// No.
TEST_F(ChangeTest, UsbWayDeclinedWritesNothingAndKeepsTheButton)
{
    AttachUsbPrinter();
    SetupContext context{link, clock};
    const ChangeOutcome outcome = ChangeSettings(context, Fields("6001"), Answer(false));
    EXPECT_EQ(link.writes.size(), 2u); // the link check's own
    EXPECT_FALSE(outcome.disableChangeButton);
    EXPECT_THAT(NoticeIds(outcome.notices), ElementsAre(TextId::ConfirmChange));
}

// The peer only supplies ports and is never started, as the refusal has to come before the
// question and before any sending.
TEST_F(ChangeTest, NetworkWayRefusesThePortBeforeAnyQuestion)
{
    LoopbackPeer peer(kPeerAddress);
    SetupContext context{link, clock, peer.Constants()};
    const ChangeOutcome outcome = ChangeSettings(context, Fields("65535"), Answer(true));
    EXPECT_THAT(NoticeIds(outcome.notices), ElementsAre(TextId::PortOutOfRange));
    EXPECT_EQ(questionsAsked, 0);
    EXPECT_FALSE(outcome.disableChangeButton);
}

TEST_F(ChangeTest, NetworkWayDeclinedSendsNothing)
{
    LoopbackPeer peer(kPeerAddress);
    // The peer waits for one datagram and gives up after 200 ms of silence, so an empty result
    // means that nothing was sent.
    peer.Start({}, 1, std::chrono::milliseconds(200));
    SetupContext context{link, clock, peer.Constants()};
    const ChangeOutcome outcome = ChangeSettings(context, Fields("6001"), Answer(false));
    EXPECT_TRUE(peer.Finish().empty());
    EXPECT_THAT(NoticeIds(outcome.notices), ElementsAre(TextId::ConfirmChange));
    EXPECT_TRUE(outcome.disableChangeButton);
    EXPECT_FALSE(outcome.settingChanged);
    EXPECT_FALSE(outcome.Completed());
}

constexpr MacBytes kTargetMac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

// The wire and the outcome of one change against fake printers.
class NetworkChangeTest : public ChangeTest {
protected:
    std::vector<FakePrinter> printers;
    std::vector<Bytes> wire; // what the change sent, in order
    // Held by the handler while it records a datagram and drives the printers in the peer's
    // thread. Tests read both without it, which is sound only because Change() joins that thread
    // before it returns.
    std::mutex mutex;
    int warnings = 0;
    // A conflict warning is answered with No unless a test sets this, so an unexpected conflict
    // ends as Declined and does not pass unnoticed.
    bool acceptWarning = false;

    // Runs one whole change against the fake printers and returns after the peer has finished, so
    // wire is complete by then. Traffic, warnings and printer states carry over to the next call
    // in the same test; clear wire first to see one run alone.
    ChangeOutcome Change(ChangeFields fields = Fields("6001"), bool checkSettings = true)
    {
        LoopbackPeer peer(kPeerAddress);
        peer.Start(
            [this](LoopbackPeer &self, const LoopbackPeer::Received &datagram) {
                const std::lock_guard lock(mutex);
                wire.push_back(datagram.bytes);
                for (FakePrinter &printer : printers) {
                    printer.Handle(self, datagram.bytes);
                }
            },
            1000, std::chrono::milliseconds(800));
        SetupContext context{link, clock, peer.Constants(std::chrono::milliseconds(150))};
        context.constants.confirmWait = std::chrono::milliseconds(1200);
        ChangeOptions options;
        options.checkSettings = checkSettings;
        options.confirmWarning = [this](const Notice &question) {
            EXPECT_EQ(question.id, TextId::ChangeWarning);
            ++warnings;
            return acceptWarning;
        };
        ChangeOutcome outcome = ChangeSettings(context, fields, Answer(true), options);
        peer.Finish();
        return outcome;
    }

    // Gives the command byte of each datagram, with neighbouring searches merged because their
    // number depends on timing: 0, 0, 2, 4, 0, 0 becomes 0, 2, 4, 0. Repeated set requests and
    // commits stay separate, since the tests count them.
    std::vector<std::uint8_t> Commands()
    {
        std::vector<std::uint8_t> commands;
        for (const Bytes &bytes : wire) {
            if (commands.empty() || bytes[2] != 0x00 || commands.back() != 0x00) {
                commands.push_back(bytes[2]); // runs of search requests as one
            }
        }
        return commands;
    }
};

// The second printer differs in its MAC, so it shows that the change reaches the target only and
// that another printer's replies do not confirm it.
TEST_F(NetworkChangeTest, ConfirmedOnlyWhenThePrinterAnswersWithTheNewSettings)
{
    printers = {NetPrinter(kTargetMac, 20), NetPrinter({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x99}, 21)};
    const ChangeOutcome outcome = Change();
    EXPECT_EQ(outcome.result, ChangeResult::Confirmed);
    EXPECT_THAT(NoticeIds(outcome.notices), ElementsAre(TextId::ConfirmChange, TextId::ChangeComplete));
    EXPECT_TRUE(outcome.Completed());
    EXPECT_TRUE(outcome.settingChanged);
    // A search first, one set request (answered), the commit, then searches until confirmed.
    EXPECT_THAT(Commands(), ElementsAre(0x00, 0x02, 0x04, 0x00));
    EXPECT_EQ(printers[0].settings.port, 6001);
    EXPECT_EQ(printers[1].settings.port, 9100); // the bystander kept its settings
    // Both values are optional and have to be present before they are read. The first holds what
    // the target reported ahead of the change, port 9100, the second what it reported afterwards,
    // port 6001.
    ASSERT_TRUE(outcome.before && outcome.reported);
    EXPECT_EQ(outcome.before->port, 9100);
    EXPECT_EQ(outcome.reported->port, 6001);
}

// One way in which the target can deviate, applied to the first fake printer only, together with
// the traffic and the outcome that must follow.
struct Misbehaviour {
    const char *name;
    std::function<void(FakePrinter &)> make;
    ChangeResult result;
    // One when the first request is answered, and three when none is, since the change then stops
    // trying and goes on to the commit.
    int setRequests;
    const char *sentence; // what the user is told, in part
};

class MisbehavingPrinter : public NetworkChangeTest, public ::testing::WithParamInterface<Misbehaviour> {};

// Only the printer's own answer ends the wait for the set request, the commit follows silent
// tries, and nothing the printer did not confirm is called complete.
TEST_P(MisbehavingPrinter, IsToldAsItIs)
{
    printers = {NetPrinter(kTargetMac, 20), NetPrinter({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x99}, 21)};
    GetParam().make(printers[0]);
    const ChangeOutcome outcome = Change();
    EXPECT_EQ(outcome.result, GetParam().result);
    const std::vector<std::uint8_t> commands = Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x02), GetParam().setRequests);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x04), 1) << "the commit goes out once, always";
    // A confirmed change ends the checks here, so the sentence of such a case is not looked at and
    // can be left empty.
    if (GetParam().result == ChangeResult::Confirmed) {
        EXPECT_TRUE(outcome.Completed());
        return;
    }
    EXPECT_FALSE(outcome.Completed());
    EXPECT_TRUE(outcome.settingChanged) << "the settings went out";
    ASSERT_FALSE(outcome.notices.empty());
    EXPECT_EQ(outcome.notices.back().id, TextId::ChangeUnconfirmed);
    EXPECT_THAT(outcome.notices.back().text, HasSubstr(GetParam().sentence));
    EXPECT_THAT(outcome.notices.back().text, HasSubstr("00:1A:2B:3C:4D:5E"));
    EXPECT_EQ(outcome.sentence, outcome.notices.back().text);
}

// A lost first request costs one retry, so two are sent. A printer silent on set requests gets all
// three and the commit, and is still confirmed because it applies the settings. One that ignores
// the commit answers the first request, but later reports its old settings.
INSTANTIATE_TEST_SUITE_P(
    Change, MisbehavingPrinter,
    ::testing::Values(
        Misbehaviour{"FirstSetLost", [](FakePrinter &p) { p.setRequestsToLose = 1; }, ChangeResult::Confirmed, 2, ""},
        Misbehaviour{"SilentOnSet", [](FakePrinter &p) { p.answersSet = false; }, ChangeResult::Confirmed, 3, ""},
        Misbehaviour{"IgnoresCommit", [](FakePrinter &p) { p.appliesCommit = false; }, ChangeResult::Unconfirmed, 1,
                     "still reports the old settings (IP 192.168.0.20"},
        Misbehaviour{"Absent",
                     [](FakePrinter &p) {
                         // No printer has the target MAC any more. The address moves to .40 as
                         // well, since at .20 this printer would hold the requested address under
                         // another MAC, and the change would stop at the conflict warning.
                         p.settings.mac[5] = 0x11;
                         p.settings.ip[3] = 40;
                     },
                     ChangeResult::Unconfirmed, 3, "did not answer: the new settings were sent"}),
    [](const auto &info) { return std::string(info.param.name); });

// Settings that would leave the printer unreachable are refused before anything is sent; the
// button stays, so the user can correct a field.
TEST_F(NetworkChangeTest, UnreachableSettingsAreRefusedBeforeAnythingIsSent)
{
    printers = {NetPrinter(kTargetMac, 20)};
    ChangeFields fields = Fields("6001");
    fields.ipText = "192.168.0.255";
    const ChangeOutcome outcome = Change(fields);
    EXPECT_EQ(outcome.result, ChangeResult::Refused);
    EXPECT_TRUE(wire.empty());
    EXPECT_FALSE(outcome.disableChangeButton);
    EXPECT_EQ(questionsAsked, 0);
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_EQ(outcome.notices[0].id, TextId::ChangeRefused);
    EXPECT_THAT(outcome.notices[0].text, HasSubstr("broadcast address of its subnet"));

    // An expert may send them all the same.
    const ChangeOutcome forced = Change(fields, false);
    // Without the check the same address goes out, and the fake printer reports it back, which is
    // all a confirmation needs.
    EXPECT_EQ(forced.result, ChangeResult::Confirmed);
}

// Another printer with the MAC or with the new address: a warning question; No sends nothing.
TEST_F(NetworkChangeTest, ConflictsAskBeforeAnythingIsSent)
{
    // Two conflicts at once: the holder has the requested address under another MAC, and the twin
    // has the target's MAC at another address. The target itself starts at .30, so it is not the
    // one found at .20. Both must be told in a single question, hence one warning.
    FakePrinter holder = NetPrinter({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x99}, 21);
    holder.settings.ip = {192, 168, 0, 20}; // the address the change asks for
    FakePrinter twin = NetPrinter(kTargetMac, 22);
    printers = {NetPrinter(kTargetMac, 30), holder, twin};
    const ChangeOutcome declined = Change();
    EXPECT_EQ(declined.result, ChangeResult::Declined);
    EXPECT_EQ(warnings, 1);
    EXPECT_THAT(Commands(), ElementsAre(0x00)) << "only the survey's searches";
    const Notice &question = declined.notices.back();
    EXPECT_EQ(question.buttons, NoticeButtons::YesNo);
    EXPECT_THAT(question.text, HasSubstr("More than one printer answers with the MAC address 00:1A:2B:3C:4D:5E"));
    EXPECT_THAT(question.text, HasSubstr("already uses the IP address 192.168.0.20"));

    // The handler appends to wire, so the declined run is cleared away before the accepted one.
    // The warning counter is not reset, which is why it reaches 2.
    wire.clear();
    acceptWarning = true;
    const ChangeOutcome accepted = Change();
    EXPECT_EQ(warnings, 2);
    const std::vector<std::uint8_t> commands = Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x04), 1);
    EXPECT_TRUE(accepted.settingChanged);
}

// Nothing can be sent (here: to port 0, which no datagram may name): the user hears of it, no
// commit follows, and the change is not reported as done.
TEST_F(ChangeTest, NetworkWayThatCannotSendSaysSoAndCommitsNothing)
{
    LoopbackPeer peer(kPeerAddress);
    peer.Start({}, 1, std::chrono::milliseconds(300));
    DiscoveryConstants constants = peer.Constants(std::chrono::milliseconds(100));
    // Only the destination is spoiled; the listening port stays usable, so the failure comes from
    // sending and not from opening the port.
    constants.destinationPort = 0;
    SetupContext context{link, clock, constants};
    const ChangeOutcome outcome = ChangeSettings(context, Fields("6001"), Answer(true));
    EXPECT_TRUE(peer.Finish().empty());
    EXPECT_THAT(NoticeIds(outcome.notices), ElementsAre(TextId::ConfirmChange, TextId::CommunicationError));
    EXPECT_FALSE(outcome.Completed());
    EXPECT_FALSE(outcome.settingChanged);
    // As after a No over the network, the button is disabled although nothing was changed;
    // settingChanged is what tells the two apart from a change that went out.
    EXPECT_TRUE(outcome.disableChangeButton);
}

// The printer holding the address shares its MAC with another that answers after it: the
// address is still seen as taken, though that MAC's row shows the later answer.
TEST_F(NetworkChangeTest, AnAddressHeldBehindASharedMacIsStillSeen)
{
    const MacBytes shared{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x99};
    FakePrinter holder = NetPrinter(shared, 21);
    holder.settings.ip = {192, 168, 0, 20}; // the address the change asks for
    // The handler drives the printers in this order, so the one built with 23 answers after the
    // holder and its reply fills the row of the shared MAC. A check of the latest answers alone
    // would find .20 free.
    printers = {NetPrinter(kTargetMac, 30), holder, NetPrinter(shared, 23)};
    const ChangeOutcome declined = Change();
    EXPECT_EQ(declined.result, ChangeResult::Declined);
    ASSERT_EQ(warnings, 1);
    EXPECT_THAT(declined.notices.back().text, HasSubstr("already uses the IP address 192.168.0.20"));
}

} // namespace
} // namespace lomex::test
