// The tasks' network search against printers played on loopback.
#include "NetworkPrinters.h"
#include "LoopbackPeer.h"

#include <gtest/gtest.h>

namespace {

using lomex::test::LoopbackPeer;
using lomex::test::ReplyBytes;

// A printer answers once for every network the search reaches it through: the list has it once.
// One that reports no TCP port is reached at 9100.
TEST(NetworkPrinters, EachPrinterOnceInOrderOfAnswerAndNoPortMeans9100)
{
    LoopbackPeer peer({127, 0, 0, 2});
    peer.Start(
        [](LoopbackPeer &self, const LoopbackPeer::Received &) {
            self.SendFrom({127, 0, 0, 3}, ReplyBytes(9101, 21));
            self.SendFrom({127, 0, 0, 3}, ReplyBytes(9101, 21));
            self.SendFrom({127, 0, 0, 4}, ReplyBytes(0, 22));
            self.SendFrom({127, 0, 0, 3}, ReplyBytes(9102, 21, 23)); // another printer at the same address
        },
        1);
    const tasks::NetworkSearch search = tasks::SearchNetworkPrinters(peer.Constants());
    peer.Finish();
    EXPECT_TRUE(search.problems.empty());
    ASSERT_EQ(search.printers.size(), 3u);
    const std::pair<std::string, std::uint16_t> expected[] = {
        {"192.168.0.21", 9101}, {"192.168.0.22", 9100}, {"192.168.0.21", 9102}};
    for (std::size_t i = 0; i < 3; ++i) {
        const printer::TcpPortSpec tcp = tasks::TcpPortOf(search.printers[i]);
        EXPECT_EQ(tcp.host, expected[i].first) << i;
        EXPECT_EQ(tcp.port, expected[i].second) << i;
    }
}

} // namespace
