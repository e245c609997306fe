// Received bytes: messages, order, the full receive queue and a far end that goes away.
#include "Brandel.h"

#include "PtyPair.h"
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <ostream>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::chrono::nanoseconds ProcessCpuTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// CPU time the whole process spends while this thread sleeps for `period`.
std::chrono::milliseconds CpuWhileIdle(std::chrono::milliseconds period)
{
    const auto before = ProcessCpuTime();
    std::this_thread::sleep_for(period);
    return std::chrono::duration_cast<std::chrono::milliseconds>(ProcessCpuTime() - before);
}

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
    ASSERT_TRUE(Open(m_window.Handle()));
    m_pty.Send("A");
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Received() > 0; }));
    EXPECT_EQ(ReadAll(), "A");
    EXPECT_FALSE(m_window.PumpUntil([&] { return m_window.Received() > 1; }, 100ms)) << "one message per event";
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
    // The second message may be a reminder of the unread bytes rather than "new".
    EXPECT_EQ(PollReads(15 + 3, 5s), bytes.substr(10) + "new");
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

// 200 KB while nobody reads: far more than the receive queue (64 KiB) and the
// terminal's buffers hold. The bytes wait in the driver, the printer is held
// back, and nothing is lost once reads resume.
TEST_F(BrandelReceive, NothingLostWhileNobodyReadsAndNoSpinMeanwhile)
{
    ASSERT_TRUE(Open(nullptr)) << "without a window, reads collect by polling";
    const std::string stream = Pattern(200 * 1024);
    std::atomic<std::size_t> sent{0};
    std::thread printer([&] {
        constexpr std::size_t kChunk = 1024;
        for (std::size_t at = 0; at < stream.size(); at += kChunk) {
            m_pty.Send(std::string_view(stream).substr(at, kChunk));
            sent = at + kChunk;
        }
    });
    // Wait until the printer is held back: nothing more goes out for a while.
    std::size_t last = 0;
    for (int still = 0; still < 5;) {
        std::this_thread::sleep_for(20ms);
        const std::size_t now = sent.load();
        still = now == last ? still + 1 : 0;
        last = now;
    }
    ASSERT_LT(last, stream.size()) << "the printer was never held back";
    EXPECT_LT(CpuWhileIdle(300ms), 30ms) << "the watch thread spins while the queue is full";

    const std::string received = PollReads(stream.size());
    printer.join();
    ASSERT_EQ(received.size(), stream.size());
    EXPECT_TRUE(received == stream) << "bytes lost or reordered";
}

TEST_F(BrandelReceive, FarEndHangingUpLeavesNoSpinningThread)
{
    const int threadsBefore = CountEntries("task");
    std::string received;
    m_window.onReceived = [&] { received += ReadAll(); };
    ASSERT_TRUE(Open(m_window.Handle()));
    m_pty.Send("last");
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Received() > 0; }));
    m_pty.HangUp();
    EXPECT_LT(CpuWhileIdle(1000ms), 50ms);
    EXPECT_EQ(DLLfunc_Serial_WriteData("x", 1), 0);
    EXPECT_EQ(received, "last");
    DLLfunc_Serial_Close();
    EXPECT_EQ(CountEntries("task"), threadsBefore) << "the watch thread ended with the close";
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

// Bytes that nobody takes bring the message back at an interval, not in a loop.
TEST_F(BrandelReceive, UnreadBytesBringTheMessageBackWithoutSpinning)
{
    ASSERT_TRUE(Open(m_window.Handle()));
    m_pty.Send("unread");
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Received() > 0; }));
    const int first = m_window.Received();
    const auto cpuBefore = ProcessCpuTime();
    m_window.PumpUntil([] { return false; }, 500ms);
    const auto cpu = std::chrono::duration_cast<std::chrono::milliseconds>(ProcessCpuTime() - cpuBefore);
    const int again = m_window.Received() - first;
    EXPECT_GT(again, 0) << "bytes wait unread and no message came again";
    EXPECT_LT(again, 25) << "messages in a loop";
    EXPECT_LT(cpu, 50ms);

    EXPECT_EQ(ReadAll(), "unread");
    const int afterRead = m_window.Received();
    m_window.PumpUntil([] { return false; }, 300ms);
    EXPECT_LE(m_window.Received(), afterRead + 1) << "once read, the reminders stop (one may be on its way)";
}

} // namespace
