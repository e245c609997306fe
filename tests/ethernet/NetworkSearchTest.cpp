/*
 * Runs the printer search over real UDP sockets on loopback, with LoopbackPeer answering in place
 * of printers and a fake USB link that is empty unless a test attaches something. A test starts
 * the peer with a handler, runs the search in its own thread, joins the peer and then checks rows,
 * notices and failure text. The cases cover which replies become rows, repeated requests, the time
 * limit, the row cap, a taken port and the choice of interface. The last tests check route
 * selection and the machine's own address list without a search.
 */
#include "FakeUsbLink.h"
#include "LoopbackPeer.h"

#include "DiscoveryPacket.h"
#include "LocalInterfaces.h"
#include "PrinterSearch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <unistd.h>

namespace lomex::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

constexpr Ipv4Bytes kPeerAddress{127, 0, 0, 2};
constexpr Ipv4Bytes kSecondPrinter{127, 0, 0, 3};

// Tests give their replies distinct ports, so the ports in row order show which answer each row
// holds.
std::vector<std::uint16_t> RowPorts(const std::vector<FoundPrinter> &rows)
{
    std::vector<std::uint16_t> ports;
    for (const FoundPrinter &row : rows) {
        ports.push_back(row.settings.port);
    }
    return ports;
}

// Starts from a well-formed packet and replaces only the command at byte 2, so the command or the
// MAC is the sole reason for the search to skip it.
Bytes Framed(std::uint8_t command, const MacBytes &mac)
{
    PrinterNetSettings settings;
    settings.mac = mac;
    DiscoveryPacket packet = MakeSetRequest(settings, SetRequestChannel::Network);
    packet.bytes[2] = command;
    return {packet.bytes.begin(), packet.bytes.end()};
}

class NetworkSearchTest : public ::testing::Test {
protected:
    FakeUsbLink link; // nothing attached: the network is used
    FakeClock clock;
    LoopbackPeer peer{kPeerAddress};

    // The adjustment runs after the constants are taken from the peer, so a test can change one
    // value and still reach the peer's ports.
    SearchOutcome Search(std::chrono::milliseconds timeout = std::chrono::milliseconds(300),
                         const std::function<void(DiscoveryConstants &)> &adjust = {})
    {
        SetupContext context{link, clock, peer.Constants(timeout)};
        if (adjust) {
            adjust(context.constants);
        }
        return SearchPrinters(context);
    }
};

// Only a printer's well-formed reply makes a row, one row per MAC holding its latest answer; what
// another PC sends on the port, short, long and unframed datagrams and group MACs are skipped.
TEST_F(NetworkSearchTest, ListsEachPrinterOnceAndOnlyPrinters)
{
    // Replies from this machine's own addresses are ignored by the search. If a printer address
    // were among them, its rows would be missing for the wrong reason, so the test stops here.
    const std::vector<Ipv4Bytes> own = OwnIpv4Addresses();
    ASSERT_FALSE(std::count(own.begin(), own.end(), kPeerAddress) || std::count(own.begin(), own.end(), kSecondPrinter))
        << "the test's printer addresses must not be this machine's";
    const MacBytes target{0x00, 0x1A, 0x2B, 0x3C, 0x00, 0x10};
    std::vector<Bytes> junk = {
        {},
        {0xAA},
        {0xAA, 0xAA, 0x01, 0x00, 0x55},
        Bytes(34, 0xAA),
        Framed(0x00, {}),     // another PC's search request
        Framed(0x02, target), // another PC's set request and commit, naming a printer
        Framed(0x04, target),
        Framed(0x01, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
        Framed(0x01, {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01}),
    };
    // Breaking byte 34 spoils the frame but leaves the length right, so a length check alone
    // cannot reject this reply.
    Bytes unframed = ReplyBytes(3000);
    unframed[34] = 0x00;
    junk.push_back(unframed);
    // One byte too long and otherwise valid: if it were cut to size instead of skipped, port 9998
    // would show up as a row.
    Bytes oversize = ReplyBytes(9998);
    oversize.push_back(0);
    junk.push_back(oversize);

    // The peer stops after one datagram, so this burst of answers goes out once although the
    // search repeats its request.
    peer.Start(
        [&](LoopbackPeer &self, const LoopbackPeer::Received &) {
            // The second printer answers first and so takes row 0. Its later answer with port 2003
            // updates that row in place, which gives the order 2003, 2002 rather than 2002, 2003.
            self.SendFrom(kSecondPrinter, ReplyBytes(2001, 31));
            for (const Bytes &bytes : junk) {
                self.SendFrom(kSecondPrinter, bytes);
            }
            for (const Ipv4Bytes &address : own) {
                if (address[0] == 127) { // this machine's own, reachable on loopback
                    // Well formed in every way, so only the sender's address can keep port 9999
                    // out of the rows.
                    self.SendFrom(address, ReplyBytes(9999, 99));
                }
            }
            self.SendFrom(kPeerAddress, ReplyBytes(2002, 32));
            self.SendFrom(kSecondPrinter, ReplyBytes(2003, 31)); // answers again: the row is updated
        },
        1);
    const SearchOutcome outcome = Search();

    const auto received = peer.Finish();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(outcome.listEmptied);
    EXPECT_THAT(RowPorts(outcome.rows), ElementsAre(2003, 2002));
    EXPECT_EQ(outcome.rows[0].sender, kSecondPrinter);
    EXPECT_EQ(outcome.rows[1].sender, kPeerAddress);
    // The count equals the junk alone: replies from the machine's own addresses are dropped
    // without being counted as skipped.
    EXPECT_EQ(outcome.skipped, junk.size());
    EXPECT_FALSE(outcome.truncated);
    EXPECT_TRUE(outcome.failure.empty());
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_EQ(outcome.notices[0].id, TextId::SearchComplete);
    EXPECT_EQ(outcome.notices[0].box, NoticeBox::Dialog);
}

// The request goes out five times within the first silence: a printer that missed the first
// one is still found.
TEST_F(NetworkSearchTest, SendsTheRequestAgainSoOneLossHidesNoPrinter)
{
    int heard = 0;
    // Serving five datagrams lets the peer finish as soon as the last repeat is in; with fewer
    // requests it would give up after its idle time and the size check below would fail.
    peer.Start(
        [&heard](LoopbackPeer &self, const LoopbackPeer::Received &) {
            if (++heard == 2) { // the first request was "lost"
                self.SendFrom(kSecondPrinter, ReplyBytes(2001, 31));
            }
        },
        5);
    const SearchOutcome outcome = Search();
    const auto received = peer.Finish();
    ASSERT_EQ(received.size(), 5u);
    const DiscoveryPacket search = MakeSearchRequest();
    for (const auto &request : received) {
        EXPECT_EQ(request.bytes, Bytes(search.bytes.begin(), search.bytes.end()));
    }
    EXPECT_THAT(RowPorts(outcome.rows), ElementsAre(2001));
}

// A printer (or anything) that keeps answering cannot hold the search past its limit.
TEST_F(NetworkSearchTest, EndsAtItsLimitWhateverTricklesIn)
{
    std::atomic<bool> stop = false;
    // A reply every 50 ms never leaves the 300 ms of silence that would end the search, so only
    // the 700 ms limit can end it. The peer itself is not started, as no request needs an answer
    // here.
    std::thread trickle([this, &stop] {
        for (int i = 0; i < 200 && !stop; ++i) {
            // Each reply has its own MAC, so it adds a row instead of updating one. SendFrom uses
            // a local socket and the fixed listening port, which lets this thread call it without
            // a lock.
            peer.SendFrom(kSecondPrinter, ReplyBytes(static_cast<std::uint16_t>(3000 + i), 31, 100 + i));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const auto started = std::chrono::steady_clock::now();
    const SearchOutcome outcome = Search(std::chrono::milliseconds(300), [](DiscoveryConstants &constants) {
        constants.searchLimit = std::chrono::milliseconds(700);
    });
    const auto took = std::chrono::steady_clock::now() - started;
    // The flag ends the trickle early and the join follows before the test returns, because
    // destroying a thread that is still joinable would end the program.
    stop = true;
    trickle.join();
    EXPECT_LT(took, std::chrono::seconds(3)); // the trickle lasts 10 s
    EXPECT_FALSE(outcome.rows.empty());
    EXPECT_EQ(outcome.notices.back().id, TextId::SearchComplete);
}

// The cap counts printers, not datagrams, and the user hears that the list was cut; without a
// cap every printer is listed.
TEST_F(NetworkSearchTest, CapCountsPrintersAndSaysWhenItCutTheList)
{
    // A cap of 0 means no limit. Each round has its own peer, so requests and late replies of one
    // round do not reach the other.
    for (const int cap : {250, 0}) {
        LoopbackPeer printers{kPeerAddress};
        printers.Start(
            [](LoopbackPeer &self, const LoopbackPeer::Received &) {
                // Four datagrams that are no valid replies come ahead of the printers. If the cap
                // counted datagrams, the list would end at 246 rows instead of 250.
                Bytes oversize = ReplyBytes(1);
                oversize.resize(200);
                for (int i = 0; i < 4; ++i) {
                    self.SendFrom(kSecondPrinter, oversize);
                }
                // All 296 replies come from one address and differ by MAC and port only, so this
                // also shows that rows are told apart by MAC.
                for (int printer = 0; printer < 296; ++printer) {
                    self.SendFrom(kSecondPrinter, ReplyBytes(static_cast<std::uint16_t>(10000 + printer), 31, printer));
                }
            },
            1);
        SetupContext context{link, clock, printers.Constants()};
        context.constants.maxRows = cap;
        const SearchOutcome outcome = SearchPrinters(context);
        printers.Finish();
        const std::size_t expected = cap == 0 ? 296 : 250;
        ASSERT_EQ(outcome.rows.size(), expected) << "cap " << cap;
        EXPECT_EQ(outcome.rows.front().settings.port, 10000);
        // Rows keep the order of arrival and the cap drops the latest: with 250 rows the last port
        // is 10249, without a cap it is 10295.
        EXPECT_EQ(outcome.rows.back().settings.port, 10000 + expected - 1);
        EXPECT_EQ(outcome.truncated, cap != 0);
        std::vector<TextId> ids;
        for (const Notice &notice : outcome.notices) {
            ids.push_back(notice.id);
        }
        if (cap != 0) {
            EXPECT_THAT(ids, ElementsAre(TextId::ListCut, TextId::SearchComplete));
            EXPECT_THAT(outcome.notices[0].text, HasSubstr("first 250"));
        } else {
            EXPECT_THAT(ids, ElementsAre(TextId::SearchComplete));
        }
    }
}

// Without the port no answer can be heard: a failure naming who holds it, not an empty list.
TEST_F(NetworkSearchTest, PortTakenIsAFailureThatNamesTheHolder)
{
    // The port is held by this very process, so the failure text has to name the test's own
    // process id.
    UdpSocket squatter;
    ASSERT_EQ(squatter.Open(), 0);
    ASSERT_EQ(squatter.BindAny(peer.listenPort()), 0);
    // No datagram is expected, so the peer waits out its idle time; 300 ms keeps that short and
    // still outlasts the 100 ms timeout of the search.
    peer.Start({}, 1, std::chrono::milliseconds(300));

    const SearchOutcome outcome = Search(std::chrono::milliseconds(100));
    EXPECT_TRUE(peer.Finish().empty()) << "nothing may be sent when no answer can be heard";
    EXPECT_TRUE(outcome.rows.empty());
    EXPECT_THAT(outcome.failure, HasSubstr("UDP port " + std::to_string(peer.listenPort())));
    EXPECT_THAT(outcome.failure, HasSubstr("(process " + std::to_string(::getpid()) + ")"));
    ASSERT_FALSE(outcome.notices.empty());
    EXPECT_EQ(outcome.notices.back().id, TextId::SearchFailed);
    EXPECT_EQ(outcome.notices.back().text, outcome.failure);
}

// A named interface: only what arrives on it counts, and a broadcast on an interface that does not
// exist is a failure before anything is sent.
TEST_F(NetworkSearchTest, InterfaceChoiceFiltersAndFailsClearly)
{
    peer.Start(
        [](LoopbackPeer &self, const LoopbackPeer::Received &) { self.SendFrom(kSecondPrinter, ReplyBytes(2001, 31)); },
        2, std::chrono::milliseconds(1500));
    const SearchOutcome onLoopback =
        Search(std::chrono::milliseconds(200), [](DiscoveryConstants &c) { c.interfaceName = "lo"; });
    EXPECT_THAT(RowPorts(onLoopback.rows), ElementsAre(2001));
    const SearchOutcome elsewhere =
        Search(std::chrono::milliseconds(200), [](DiscoveryConstants &c) { c.interfaceName = "nosuch0"; });
    peer.Finish();
    EXPECT_TRUE(elsewhere.rows.empty()) << "answers that arrived on loopback are not nosuch0's";

    DiscoveryConstants broadcast; // the real destination: refused before anything leaves
    broadcast.interfaceName = "nosuch0";
    // A free listening port rules out the taken-port failure, so the refusal can only come from
    // the interface name.
    broadcast.listenPort = FreeUdpPort();
    SetupContext context{link, clock, broadcast};
    const SearchOutcome refused = SearchPrinters(context);
    EXPECT_THAT(refused.failure, HasSubstr("nosuch0"));
    EXPECT_EQ(refused.notices.back().id, TextId::SearchFailed);
}

// An attached USB printer is checked before the network is used. Firmware V1.00 fails that check,
// so the peer hears nothing, and listEmptied stays false to tell the caller to keep the rows it
// shows.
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

// Gives one route for each usable interface, using its first address. Loopback, the interface that
// is down and the one without broadcast drop out, and the second eth0 address adds nothing, which
// leaves indexes 2 and 3 in list order.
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

// The search ignores replies from these addresses, so an interface address missing here would let
// this machine's own datagrams pass as a printer's.
TEST(OwnAddresses, AreTheInterfaceAddresses)
{
    const std::vector<Ipv4Bytes> own = OwnIpv4Addresses();
    for (const Ipv4Interface &item : ListIpv4Interfaces()) {
        EXPECT_NE(std::find(own.begin(), own.end(), item.address), own.end()) << item.name;
    }
}

} // namespace
} // namespace lomex::test
