// Received bytes: messages, order, unread bytes and a far end that goes away. What idling costs
// (reminders, a full queue, a hung-up line) is measured by bench/serial.
#include "Brandel.h"

#include "PtyPair.h"
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <ostream>
#include <thread>

namespace {

using namespace std::chrono_literals;

class BrandelReceive : public testing::Test {
protected:
    void TearDown() override
    {
        ReadAll();
        DLLfunc_Serial_Close();
    }
    bool Open(HWND window) { return DLLfunc_Serial_OPEN(window, m_pty.PortName().c_str(), 115200, 8) == 1; }

    PtyPair m_pty;
    TestWindow m_window;
};

TEST_F(BrandelReceive, OneByteOneMessage)
{
    std::string received;
    m_window.onReceived = [&] { received += ReadAll(); };
    ASSERT_TRUE(Open(m_window.Handle()));
    m_pty.Send("A");
    ASSERT_TRUE(m_window.PumpUntil([&] { return received == "A"; }));
    // One watch thread sends in order: a second message for "A" would come before the one for "B".
    m_pty.Send("B");
    ASSERT_TRUE(m_window.PumpUntil([&] { return received == "AB"; }));
    EXPECT_EQ(m_window.Received(), 2) << "one message per event";
}

TEST_F(BrandelReceive, BurstReadInTheHandlerArrivesWholeAndInOrder)
{
    std::string received;
    m_window.onReceived = [&] { received += ReadAll(); };
    ASSERT_TRUE(Open(m_window.Handle()));
    const std::string burst = Pattern(3000);
    m_pty.Send(burst);
    ASSERT_TRUE(m_window.PumpUntil([&] { return received.size() >= burst.size(); }));
    EXPECT_EQ(received, burst);
}

TEST_F(BrandelReceive, ReadOfTenWhenTwentyFiveWaitLeavesFifteenBeforeAnythingNewer)
{
    // maxLength 0 hands out nothing but still moves what arrived on.
    m_window.onReceived = [] { EXPECT_EQ(DLLfunc_Serial_ReadData(nullptr, 0), 0); };
    ASSERT_TRUE(Open(m_window.Handle()));
    const std::string bytes = Pattern(25, 100);
    m_pty.Send(bytes);
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Received() > 0; }));
    m_pty.Send("new");
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Received() > 1; }));

    char ten[10];
    ASSERT_EQ(DLLfunc_Serial_ReadData(ten, sizeof ten), 10);
    EXPECT_EQ(std::string(ten, 10), bytes.substr(0, 10));
    // The second message may have been a reminder of the unread bytes rather than "new": "new"
    // then brings a message of its own, and unread bytes bring reminders.
    std::string rest;
    m_window.onReceived = [&] { rest += ReadAll(); };
    ASSERT_TRUE(m_window.PumpUntil([&] { return rest.size() >= 15 + 3; }));
    EXPECT_EQ(rest, bytes.substr(10) + "new");
}

TEST_F(BrandelReceive, BytesLeftAtCloseComeFirstAfterTheNextOpen)
{
    ASSERT_TRUE(Open(m_window.Handle()));
    m_pty.Send("old");
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Received() > 0; }));
    DLLfunc_Serial_Close();
    ASSERT_TRUE(Open(m_window.Handle()));
    m_pty.Send("new");
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Received() > 1; }));
    EXPECT_EQ(ReadAll(), "oldnew");
}

TEST_F(BrandelReceive, WindowDestroyedWhileOpenLeavesTheBytesForReads)
{
    auto window = std::make_unique<TestWindow>();
    ASSERT_TRUE(Open(window->Handle()));
    window.reset();
    m_pty.Send("after");
    std::string received = PollReads(5, 5s);
    EXPECT_EQ(received, "after");
    m_pty.Send("more");
    received += PollReads(4, 5s);
    EXPECT_EQ(received, "aftermore") << "the watch thread goes on after a send that found no window";
}

TEST_F(BrandelReceive, FarEndHangingUpEndsWritesAndTheCloseEndsTheThread)
{
    const int threadsBefore = CountEntries("task");
    std::string received;
    m_window.onReceived = [&] { received += ReadAll(); };
    ASSERT_TRUE(Open(m_window.Handle()));
    m_pty.Send("last");
    ASSERT_TRUE(m_window.PumpUntil([&] { return received == "last"; }));
    m_pty.HangUp();
    EXPECT_EQ(DLLfunc_Serial_WriteData("x", 1), 0);
    DLLfunc_Serial_Close();
    EXPECT_EQ(received, "last");
    // A joined thread leaves /proc a moment after the join returns; nothing tells of that.
    EXPECT_TRUE(m_window.PumpAndPollUntil([&] { return CountEntries("task") == threadsBefore; }, 5s))
        << "the watch thread outlived the close";
}

// A caller that reads only in its handler and misses bytes there (busy for a
// while, or reading less than is there) hears of them again, so reception
// resumes: the printer is not held back for good and nothing is lost.
constexpr int kNoRead = -1;
constexpr int kReadAll = INT_MAX;

struct SlowReader {
    const char *name;
    // What the handler reads at its n-th message (from 1), `since` after the
    // open: kNoRead, kReadAll, or a read of at most that many bytes (0 too).
    int (*limit)(int message, std::chrono::milliseconds since);
};

void PrintTo(const SlowReader &reader, std::ostream *out)
{
    *out << reader.name;
}

class BrandelSlowReader : public BrandelReceive, public testing::WithParamInterface<SlowReader> {};

TEST_P(BrandelSlowReader, ReceptionResumesAndNothingIsLost)
{
    std::string received;
    const auto opened = std::chrono::steady_clock::now();
    m_window.onReceived = [&] {
        const auto since =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - opened);
        const int limit = GetParam().limit(m_window.Received(), since);
        if (limit == kReadAll) {
            received += ReadAll();
        } else if (limit != kNoRead) {
            std::string buffer(static_cast<std::size_t>(limit), '\0');
            const int n = DLLfunc_Serial_ReadData(buffer.data(), static_cast<unsigned>(limit));
            received.append(buffer.data(), static_cast<std::size_t>(std::max(n, 0)));
        }
    };
    ASSERT_TRUE(Open(m_window.Handle()));
    const std::string stream = Pattern(300 * 1024);
    std::thread printer([&] { m_pty.Send(stream); });
    const bool resumed = m_window.PumpUntil([&] { return received.size() >= stream.size(); });
    EXPECT_TRUE(resumed) << "no message came while " << stream.size() - received.size() << " bytes waited";
    if (!resumed) { // lets the printer finish
        m_window.onReceived = [&] { received += ReadAll(); };
        m_window.PumpUntil([&] { return (received += ReadAll()).size() >= stream.size(); });
    }
    printer.join();
    ASSERT_EQ(received.size(), stream.size());
    EXPECT_TRUE(received == stream) << "bytes lost or reordered";
}

INSTANTIATE_TEST_SUITE_P(Brandel, BrandelSlowReader,
                         testing::Values(SlowReader{"busyForOneSecond",
                                                    [](int, auto since) { return since < 1s ? kNoRead : kReadAll; }},
                                         SlowReader{"reads256PerMessage", [](int, auto) { return 256; }},
                                         SlowReader{"readsZeroBytesForHalfASecond",
                                                    [](int, auto since) { return since < 500ms ? 0 : kReadAll; }}),
                         [](const testing::TestParamInfo<SlowReader> &info) { return std::string(info.param.name); });

// Bytes that nobody takes bring the message back by themselves; once read, the next message is
// for what comes next.
TEST_F(BrandelReceive, UnreadBytesBringTheMessageBack)
{
    std::string received;
    m_window.onReceived = [&] {
        if (m_window.Received() > 1) {
            received += ReadAll();
        }
    };
    ASSERT_TRUE(Open(m_window.Handle()));
    m_pty.Send("unread");
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Received() > 1; })) << "no reminder came";
    EXPECT_EQ(received, "unread");

    m_pty.Send("next");
    ASSERT_TRUE(m_window.PumpUntil([&] { return received.size() >= 10; }));
    EXPECT_EQ(received, "unreadnext");
    EXPECT_EQ(m_window.Received(), 3);
}

} // namespace
