// Binary data both ways: raster images, status bytes and firmware blocks use
// every byte value, 0x11 and 0x13 (XON/XOFF) included.
#include "Brandel.h"

#include "PtyPair.h"
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace {

using namespace std::chrono_literals;

std::string EveryByteValue()
{
    std::string bytes(256, '\0');
    for (int i = 0; i < 256; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(i);
    }
    return bytes;
}

class BrandelBytes : public testing::TestWithParam<int> {
protected:
    void TearDown() override
    {
        ReadAll();
        DLLfunc_Serial_Close();
    }

    // The library writes the block; the printer must get it unchanged. A write
    // stopped by a swallowed XOFF would wait 1000 ms per byte: the printer sends
    // XON until it returns, so a failure ends quickly.
    void WriteAndCompare(const std::string &block)
    {
        auto writer = std::async(std::launch::async, [&] {
            return DLLfunc_Serial_WriteData(block.data(), static_cast<unsigned>(block.size()));
        });
        const std::string received = m_pty.Receive(block.size(), 2s);
        std::size_t xons = 0;
        while (writer.wait_for(10ms) != std::future_status::ready) {
            m_pty.Send("\x11");
            ++xons;
        }
        EXPECT_EQ(writer.get(), 1);
        EXPECT_TRUE(received == block) << received.size() << " of " << block.size() << " bytes, or changed";
        // A write slower than 10 ms (a busy machine) had XONs sent to it: they arrive as data, and
        // must not be taken for the next block's first bytes.
        EXPECT_EQ(PollReads(xons, 2s), std::string(xons, '\x11'));
    }

    PtyPair m_pty{"COM3"};
};

TEST_P(BrandelBytes, EveryByteValuePassesBothWaysUnchanged)
{
    const ComPortSettings settings{115200, 8, 0, 0, GetParam()};
    ASSERT_EQ(DLLfunc_COM_OPEN(nullptr, "COM3", &settings), 1);
    const std::string block = EveryByteValue();
    // Several rounds: each ends with 0x13 on the line in both directions, which
    // must stop neither side.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        m_pty.Send(block);
        const std::string received = PollReads(block.size(), 2s);
        EXPECT_TRUE(received == block) << received.size() << " of " << block.size() << " bytes, or changed";
        WriteAndCompare(block);
    }
    const std::string both = block + block + block;
    m_pty.Send(both);
    EXPECT_TRUE(PollReads(both.size(), 2s) == both);
    WriteAndCompare(both);
}

// flowControl 0 and 2 keep the device's handshake; 1 selects RTS/CTS.
INSTANTIATE_TEST_SUITE_P(Brandel, BrandelBytes, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int> &info) { return "flow" + std::to_string(info.param); });

} // namespace
