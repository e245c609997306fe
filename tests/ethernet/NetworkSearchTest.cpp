#include "FakeUsbLink.h"
#include "LoopbackPeer.h"

#include "DiscoveryPacket.h"
#include "LocalInterfaces.h"
#include "PrinterSearch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace lomex::test {
namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

constexpr Ipv4Bytes kPeerAddress{127, 0, 0, 2};
constexpr Ipv4Bytes kSecondPrinter{127, 0, 0, 3};

std::vector<std::uint16_t> RowPorts(const std::vector<PrinterNetSettings> &rows)
{
    std::vector<std::uint16_t> ports;
    for (const PrinterNetSettings &row : rows) {
        ports.push_back(row.port);
    }
    return ports;
}

class NetworkSearchTest : public ::testing::Test {
protected:
    FakeUsbLink link; // nothing attached: the network is used
    FakeClock clock;
    LoopbackPeer peer{kPeerAddress};

    SearchOutcome Search(std::chrono::milliseconds timeout = std::chrono::milliseconds(300))
    {
        SetupContext context{link, clock, peer.Constants(timeout)};
        return SearchPrinters(context);
    }
};

TEST_F(NetworkSearchTest, ListsRepliesInArrivalOrderSkippingOwnAndOversize)
{
    const std::vector<Ipv4Bytes> own = OwnIpv4Addresses();
    ASSERT_FALSE(std::count(own.begin(), own.end(), kPeerAddress) || std::count(own.begin(), own.end(), kSecondPrinter))
        << "the test's printer addresses must not be this machine's";
    peer.Start(
        [&own](LoopbackPeer &self, const LoopbackPeer::Received &) {
            self.SendFrom(kSecondPrinter, ReplyBytes(2001));
            for (const Ipv4Bytes &address : own) {
                if (address[0] == 127) { // this machine's own, reachable on loopback
                    self.SendFrom(address, ReplyBytes(9999));
                }
            }
            Bytes oversize = ReplyBytes(9998);
            oversize.push_back(0);
            self.SendFrom(kSecondPrinter, oversize);
            self.SendFrom(kPeerAddress, ReplyBytes(2002));
            self.SendFrom(kSecondPrinter, ReplyBytes(2001)); // answers twice: listed twice
        },
        1);
    const SearchOutcome outcome = Search();

    const auto received = peer.Finish();
    ASSERT_EQ(received.size(), 1u);
    const DiscoveryPacket request = MakeSearchRequest();
    EXPECT_EQ(received[0].bytes, Bytes(request.bytes.begin(), request.bytes.end()));
    EXPECT_TRUE(outcome.listEmptied);
    EXPECT_THAT(RowPorts(outcome.rows), ElementsAre(2001, 2002, 2001));
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_EQ(outcome.notices[0].id, TextId::SearchComplete);
    EXPECT_EQ(outcome.notices[0].box, NoticeBox::Dialog);
}

TEST_F(NetworkSearchTest, NobodyAnsweringGivesAnEmptyCompletedSearch)
{
    peer.Start({}, 1);
    const SearchOutcome outcome = Search(std::chrono::milliseconds(100));
    EXPECT_EQ(peer.Finish().size(), 1u);
    EXPECT_TRUE(outcome.rows.empty());
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_EQ(outcome.notices[0].id, TextId::SearchComplete);
}

TEST_F(NetworkSearchTest, StopsAfter254DatagramsSkippedOnesIncluded)
{
    // A burst larger than the cap, all queued before the search reads one:
    // every datagram counts, the oversize ones too, and none of the burst is lost.
    peer.Start(
        [](LoopbackPeer &self, const LoopbackPeer::Received &) {
            Bytes oversize = ReplyBytes(1);
            oversize.resize(200);
            for (int i = 0; i < 4; ++i) {
                self.SendFrom(kSecondPrinter, oversize);
            }
            for (std::uint16_t port = 10000; port < 10296; ++port) {
                self.SendFrom(kSecondPrinter, ReplyBytes(port));
            }
        },
        1);
    const SearchOutcome outcome = Search();
    peer.Finish();
    ASSERT_EQ(outcome.rows.size(), 250u);
    EXPECT_EQ(outcome.rows.front().port, 10000);
    EXPECT_EQ(outcome.rows.back().port, 10249);
}

TEST_F(NetworkSearchTest, SocketSetUpFailureIsReportedAndSearchCompletes)
{
    UdpSocket squatter; // holds the listening port, so binding it fails
    ASSERT_EQ(squatter.Open(), 0);
    ASSERT_EQ(squatter.BindAny(peer.listenPort()), 0);
    peer.Start({}, 1, std::chrono::milliseconds(500));

    const SearchOutcome outcome = Search(std::chrono::milliseconds(100));
    peer.Finish();
    ASSERT_EQ(outcome.notices.size(), 2u);
    EXPECT_EQ(outcome.notices[0].box, NoticeBox::Framework);
    EXPECT_EQ(outcome.notices[0].text, "System Error. Please restart this program.");
    EXPECT_EQ(outcome.notices[1].id, TextId::SearchComplete);
    EXPECT_TRUE(outcome.rows.empty());
}

TEST_F(NetworkSearchTest, FailedLinkCheckKeepsTheListAndSearchesNothing)
{
    link.attached = {"ORVIK-100"};
    link.Answer("V1.00  ");
    peer.Start({}, 1, std::chrono::milliseconds(200));
    const SearchOutcome outcome = Search();
    EXPECT_TRUE(peer.Finish().empty());
    EXPECT_FALSE(outcome.listEmptied);
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_EQ(outcome.notices[0].id, TextId::LowFirmware);
}

TEST(BroadcastRoutes, LimitedBroadcastLeavesByEveryInterfaceThatCanCarryIt)
{
    const std::vector<Ipv4Interface> interfaces = {
        {"lo", 1, {127, 0, 0, 1}, true, false, true},     {"eth0", 2, {192, 168, 1, 5}, true, true, false},
        {"eth0", 2, {192, 168, 7, 5}, true, true, false}, // a second address: one send is enough
        {"wlan0", 3, {10, 0, 0, 9}, true, true, false},   {"eth1", 4, {172, 16, 0, 2}, false, true, false}, // down
        {"tun0", 5, {10, 8, 0, 1}, true, false, false}, // point-to-point, no broadcast
    };
    const std::vector<BroadcastRoute> routes = BroadcastRoutes(interfaces, {255, 255, 255, 255});
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[0].interfaceIndex, 2u);
    EXPECT_EQ(routes[0].source, (Ipv4Bytes{192, 168, 1, 5}));
    EXPECT_EQ(routes[1].interfaceIndex, 3u);
    EXPECT_EQ(routes[1].source, (Ipv4Bytes{10, 0, 0, 9}));

    // Any other destination takes the routing table's one way.
    EXPECT_TRUE(BroadcastRoutes(interfaces, {127, 0, 0, 2}).empty());
}

TEST(OwnAddresses, IncludeEveryInterfaceAddressAndTheHostName)
{
    const std::vector<Ipv4Bytes> own = OwnIpv4Addresses();
    for (const Ipv4Interface &item : ListIpv4Interfaces()) {
        EXPECT_NE(std::find(own.begin(), own.end(), item.address), own.end()) << item.name;
    }
    for (const Ipv4Bytes &address : HostNameAddresses()) {
        EXPECT_NE(std::find(own.begin(), own.end(), address), own.end());
    }
}

} // namespace
} // namespace lomex::test
