#include "FakeUsbLink.h"
#include "LoopbackPeer.h"
#include "NoticeIds.h"

#include "DiscoveryPacket.h"
#include "SettingsChange.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lomex::test {
namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

constexpr Ipv4Bytes kPeerAddress{127, 0, 0, 2};

ChangeFields Fields(std::string port)
{
    return {"192.168.0.20", "255.255.255.0", "192.168.0.1", "00:1A:2B:3C:4D:5E", std::move(port), false};
}

class ChangeTest : public ::testing::Test {
protected:
    FakeUsbLink link;
    FakeClock clock;
    int questionsAsked = 0;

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
        link.Answer(std::string("V1.05\0\0", 7));
    }
};

// The port rule, seen over USB where what would be sent is visible in the writes.
struct PortCase {
    std::string portText;
    std::optional<std::uint16_t> sent; // nothing: refused
    TextId refusal = TextId::PortOutOfRange;
    friend void PrintTo(const PortCase &c, std::ostream *os) { *os << '"' << c.portText << '"'; }
};

class PortRule : public ChangeTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortRule, DecidesWhatIsSent)
{
    AttachUsbPrinter();
    SetupContext context{link, clock};
    const ChangeOutcome outcome = ChangeSettings(context, Fields(GetParam().portText), Answer(true));
    const std::size_t checkWrites = 2;
    if (GetParam().sent) {
        ASSERT_EQ(link.writes.size(), checkWrites + 2);
        const Bytes &request = link.writes.back().bytes;
        EXPECT_EQ((request[22] << 8) | request[23], *GetParam().sent);
        EXPECT_TRUE(outcome.completed);
        EXPECT_TRUE(outcome.disableChangeButton);
    } else {
        EXPECT_EQ(link.writes.size(), checkWrites);
        EXPECT_THAT(NoticeIds(outcome.notices), ElementsAre(TextId::ConfirmChange, GetParam().refusal));
        EXPECT_FALSE(outcome.completed);
        EXPECT_FALSE(outcome.disableChangeButton); // the button stays as it is
    }
    EXPECT_FALSE(outcome.settingChanged); // never over USB
}

INSTANTIATE_TEST_SUITE_P(Change, PortRule,
                         ::testing::Values(PortCase{"1023", std::nullopt}, PortCase{"1024", 1024},
                                           PortCase{"65534", 65534}, PortCase{"65535", std::nullopt},
                                           PortCase{" +6001 ", 6001}, PortCase{"-1", std::nullopt},
                                           PortCase{"", std::nullopt, TextId::IntegerRequired},
                                           PortCase{"60a1", std::nullopt, TextId::IntegerRequired},
                                           PortCase{"99999999999", std::nullopt, TextId::IntegerRequired}));

TEST_F(ChangeTest, UsbWayAsksBeforeReadingThePort)
{
    AttachUsbPrinter();
    SetupContext context{link, clock};
    const ChangeOutcome outcome = ChangeSettings(context, Fields("80"), Answer(true));
    EXPECT_THAT(NoticeIds(outcome.notices), ElementsAre(TextId::ConfirmChange, TextId::PortOutOfRange));
    EXPECT_EQ(questionsAsked, 1);
}

TEST_F(ChangeTest, UsbWayDeclinedWritesNothingAndKeepsTheButton)
{
    AttachUsbPrinter();
    SetupContext context{link, clock};
    const ChangeOutcome outcome = ChangeSettings(context, Fields("6001"), Answer(false));
    EXPECT_EQ(link.writes.size(), 2u); // the link check's own
    EXPECT_FALSE(outcome.disableChangeButton);
    EXPECT_THAT(NoticeIds(outcome.notices), ElementsAre(TextId::ConfirmChange));
}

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
    peer.Start({}, 1, std::chrono::milliseconds(200));
    SetupContext context{link, clock, peer.Constants()};
    const ChangeOutcome outcome = ChangeSettings(context, Fields("6001"), Answer(false));
    EXPECT_TRUE(peer.Finish().empty());
    EXPECT_THAT(NoticeIds(outcome.notices), ElementsAre(TextId::ConfirmChange));
    EXPECT_TRUE(outcome.disableChangeButton);
    EXPECT_FALSE(outcome.settingChanged);
    EXPECT_FALSE(outcome.completed);
}

TEST_F(ChangeTest, NetworkWaySendsCommitAfterTimeOut)
{
    LoopbackPeer peer(kPeerAddress);
    peer.Start({}, 2); // silent printer: no answer to the set request
    SetupContext context{link, clock, peer.Constants(std::chrono::milliseconds(100))};
    const ChangeOutcome outcome = ChangeSettings(context, Fields("6001"), Answer(true));

    const auto received = peer.Finish();
    ASSERT_EQ(received.size(), 2u);
    Bytes expectedCommit = received[0].bytes;
    expectedCommit[2] = 0x04;
    EXPECT_EQ(received[0].bytes[2], 0x02);
    EXPECT_THAT(Bytes(received[0].bytes.begin() + 15, received[0].bytes.begin() + 21),
                ElementsAre(0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E));
    EXPECT_EQ(received[1].bytes, expectedCommit);
    EXPECT_THAT(NoticeIds(outcome.notices), ElementsAre(TextId::ConfirmChange, TextId::ChangeComplete));
    EXPECT_TRUE(outcome.settingChanged);
    EXPECT_TRUE(outcome.disableChangeButton);
}

// Whatever its length: the answer's content is not looked at.
class FirstAnswer : public ChangeTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FirstAnswer, FromAnotherMachineEndsTheWaitAndTheCommitFollows)
{
    LoopbackPeer peer(kPeerAddress);
    const std::size_t length = GetParam();
    // The time-out is far longer than the test may take: only the answer can end the wait.
    peer.Start(
        [length](LoopbackPeer &self, const LoopbackPeer::Received &datagram) {
            if (datagram.bytes[2] == 0x02) {
                Bytes answer = ReplyBytes(2);
                answer.resize(length, 0x55);
                self.SendFrom(kPeerAddress, answer);
            }
        },
        2);
    SetupContext context{link, clock, peer.Constants(std::chrono::seconds(10))};
    const auto started = std::chrono::steady_clock::now();
    const ChangeOutcome outcome = ChangeSettings(context, Fields("6001"), Answer(true));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(peer.Finish().size(), 2u);
    EXPECT_TRUE(outcome.settingChanged);
}

INSTANTIATE_TEST_SUITE_P(Lengths, FirstAnswer, ::testing::Values(35, 1, 36, 512),
                         [](const auto &info) { return std::to_string(info.param) + "Bytes"; });

// Nothing can be sent (here: to port 0, which no datagram may name): the user hears of it, no
// commit follows, and the change is not reported as done.
TEST_F(ChangeTest, NetworkWayThatCannotSendSaysSoAndCommitsNothing)
{
    LoopbackPeer peer(kPeerAddress);
    peer.Start({}, 1, std::chrono::milliseconds(300));
    DiscoveryConstants constants = peer.Constants(std::chrono::milliseconds(100));
    constants.destinationPort = 0;
    SetupContext context{link, clock, constants};
    const ChangeOutcome outcome = ChangeSettings(context, Fields("6001"), Answer(true));
    EXPECT_TRUE(peer.Finish().empty());
    EXPECT_THAT(NoticeIds(outcome.notices), ElementsAre(TextId::ConfirmChange, TextId::CommunicationError));
    EXPECT_FALSE(outcome.completed);
    EXPECT_FALSE(outcome.settingChanged);
    EXPECT_TRUE(outcome.disableChangeButton);
}

} // namespace
} // namespace lomex::test
