// Received bytes: messages, order, the full receive queue and a far end that goes away.
#include "Brandel.h"

#include "PtyPair.h"
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <memory>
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
    EXPECT_EQ(ReadAll(), bytes.substr(10) + "new");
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
    ASSERT_TRUE(Open(m_window.Handle()));
    m_pty.Send("last");
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Received() > 0; }));
    m_pty.HangUp();
    EXPECT_LT(CpuWhileIdle(1000ms), 50ms);
    EXPECT_EQ(DLLfunc_Serial_WriteData("x", 1), 0);
    EXPECT_EQ(ReadAll(), "last");
    DLLfunc_Serial_Close();
    EXPECT_EQ(CountEntries("task"), threadsBefore) << "the watch thread ended with the close";
}

} // namespace
