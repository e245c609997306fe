// Writes that the printer stops taking, the handshake switch, and a port whose
// holder was killed.
#include "Brandel.h"

#include "PortHolder.h"
#include "PtyPair.h"
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool RtsCts(int fd)
{
    termios t{};
    EXPECT_EQ(::tcgetattr(fd, &t), 0);
    return (t.c_cflag & CRTSCTS) != 0;
}

int ExclusiveMark(int fd)
{
    int mark = -1;
    return ::ioctl(fd, TIOCGEXCL, &mark) == 0 ? mark : -1;
}

class BrandelPort : public testing::Test {
protected:
    void TearDown() override
    {
        ReadAll();
        DLLfunc_Serial_Close();
    }
    PtyPair m_pty{"COM3"};
};

// The device keeps its flags from one open to the next; mode 0 keeps them, and
// the switch is how a caller that wants no handshake gets none.
TEST_F(BrandelPort, HandshakeSwitchSetsTheFlagWhateverTheDeviceHad)
{
    struct Step {
        int flowControl;
        int rtsCts; // -1: no switch
        bool expected;
    };
    const Step steps[] = {{0, 0, false}, {1, -1, true}, {0, -1, true}, {0, 0, false}, {1, 0, false}, {0, 1, true}};
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::Message() << "flowControl " << step.flowControl << ", switch " << step.rtsCts);
        const ComPortSettings settings{9600, 8, 0, 0, step.flowControl};
        ASSERT_EQ(DLLfunc_COM_OPEN(nullptr, "COM3", &settings), 1);
        if (step.rtsCts >= 0) {
            EXPECT_EQ(DLLfunc_Serial_SetHandshake(step.rtsCts), 1);
        }
        EXPECT_EQ(RtsCts(m_pty.TerminalFd()), step.expected);
        DLLfunc_Serial_Close();
        EXPECT_EQ(RtsCts(m_pty.TerminalFd()), step.expected) << "the device keeps it after the close";
    }
    // Bytes still pass after switching it off on an open port.
    ASSERT_EQ(DLLfunc_Serial_OPEN(nullptr, "COM3", 9600, 8), 1);
    ASSERT_TRUE(RtsCts(m_pty.TerminalFd()));
    ASSERT_EQ(DLLfunc_Serial_SetHandshake(0), 1);
    EXPECT_FALSE(RtsCts(m_pty.TerminalFd()));
    ASSERT_EQ(DLLfunc_Serial_WriteData("ok", 2), 1);
    EXPECT_EQ(m_pty.Receive(2), "ok");
}

TEST(Brandel, HandshakeSwitchWithoutAnOpenPort)
{
    EXPECT_EQ(DLLfunc_Serial_SetHandshake(0), -1) << "no instance";
    const ComPortSettings settings{9600, 8, 0, 0, 0};
    EXPECT_EQ(DLLfunc_COM_OPEN(nullptr, "COM99", &settings), 0);
    EXPECT_EQ(DLLfunc_Serial_SetHandshake(1), 0) << "an instance whose open failed";
    DLLfunc_Serial_Close();
}

// A printer that stopped reading: a 10 MB write waits on it. A read from
// another thread must not wait behind that write, and a close from another
// thread must end it within a second, the write reporting that bytes went out.
TEST_F(BrandelPort, CloseFromAnotherThreadEndsAWriteThePrinterStoppedTaking)
{
    ASSERT_EQ(DLLfunc_Serial_OPEN(nullptr, "COM3", 115200, 8), 1);
    ASSERT_EQ(DLLfunc_Serial_SetHandshake(0), 1);
    const std::string block = Pattern(10 * 1024 * 1024);
    std::promise<int> writeResult;
    std::thread writer(
        [&] { writeResult.set_value(DLLfunc_Serial_WriteData(block.data(), static_cast<unsigned>(block.size()))); });
    std::future<int> written = writeResult.get_future();
    ASSERT_EQ(written.wait_for(300ms), std::future_status::timeout) << "the terminal cannot take 10 MB at once";

    m_pty.Send("status");
    const auto readStarted = Clock::now();
    const std::string answer = PollReads(6, 2s);
    EXPECT_EQ(answer, "status");
    EXPECT_LT(Clock::now() - readStarted, 1s) << "reads wait behind the write";

    const auto closeStarted = Clock::now();
    DLLfunc_Serial_Close();
    EXPECT_LT(Clock::now() - closeStarted, 1s);
    ASSERT_EQ(written.wait_for(1s), std::future_status::ready) << "the close did not end the write";
    EXPECT_EQ(written.get(), 1) << "part of the block went out";
    writer.join();
    const std::string received = m_pty.Drain();
    EXPECT_GT(received.size(), 0u);
    EXPECT_LT(received.size(), block.size());
    EXPECT_EQ(received, block.substr(0, received.size())) << "what went out is the block's start, in order";
    EXPECT_EQ(DLLfunc_Serial_WriteData("x", 1), -1);
}

// Two writers take turns: each block arrives whole, never interleaved.
TEST_F(BrandelPort, WritesFromTwoThreadsArriveWhole)
{
    ASSERT_EQ(DLLfunc_Serial_OPEN(nullptr, "COM3", 115200, 8), 1);
    ASSERT_EQ(DLLfunc_Serial_SetHandshake(0), 1);
    const std::string a(20000, 'a');
    const std::string b(20000, 'b');
    std::thread first([&] { EXPECT_EQ(DLLfunc_Serial_WriteData(a.data(), static_cast<unsigned>(a.size())), 1); });
    std::thread second([&] { EXPECT_EQ(DLLfunc_Serial_WriteData(b.data(), static_cast<unsigned>(b.size())), 1); });
    const std::string received = m_pty.Receive(a.size() + b.size(), 10s);
    first.join();
    second.join();
    ASSERT_EQ(received.size(), a.size() + b.size());
    EXPECT_TRUE(received == a + b || received == b + a);
}

// A printer that was busy while one program wrote and closed still gets every byte when the
// next program opens the port before it reads them.
TEST_F(BrandelPort, BytesThePrinterHasNotReadYetSurviveTheNextOpen)
{
    ASSERT_EQ(DLLfunc_Serial_OPEN(nullptr, "COM3", 115200, 8), 1);
    ASSERT_EQ(DLLfunc_Serial_SetHandshake(0), 1);
    // More than the far end's line discipline holds (4 KiB), so the rest waits in the terminal's
    // own buffer (8 KiB more).
    const std::string block = Pattern(10000);
    ASSERT_EQ(DLLfunc_Serial_WriteData(block.data(), static_cast<unsigned>(block.size())), 1);
    DLLfunc_Serial_Close();
    ASSERT_EQ(DLLfunc_Serial_OPEN(nullptr, "COM3", 115200, 8), 1);
    const std::string received = m_pty.Receive(block.size(), 5s);
    EXPECT_EQ(received.size(), block.size());
    EXPECT_TRUE(received == block) << "the bytes arrive unchanged and in order";
}

// The far end of a printer-sim style terminal lives on after its client: a
// client killed while holding the port leaves the mark behind. Nobody holds
// it then, so the next open takes it.
class BrandelLeftMark : public BrandelPort {};

TEST_F(BrandelLeftMark, MarkOfAHolderThatEndedIsClearedAtTheNextOpen)
{
    {
        PortHolder holder(PortHolder::Kind::LeftMark, m_pty.DevicePath());
        ASSERT_TRUE(holder.Holding());
    }
    ASSERT_EQ(ExclusiveMark(m_pty.TerminalFd()), 1);
    ASSERT_EQ(DLLfunc_Serial_OPEN(nullptr, "COM3", 9600, 8), 1);
    DLLfunc_Serial_Close();
    EXPECT_EQ(ExclusiveMark(m_pty.TerminalFd()), 0);
}

TEST_F(BrandelLeftMark, ProgramKilledWhileHoldingThePortLeavesItFree)
{
    const LockFileOf lockFile(m_pty.DevicePath());
    // The holder must be the only one with the terminal open.
    m_pty.ReleaseTerminal();
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::execl(BRANDEL_HOLDER, BRANDEL_HOLDER, "COM3", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    char said[16] = {};
    ASSERT_GT(::read(out[0], said, sizeof said - 1), 0);
    ::close(out[0]);
    ASSERT_STREQ(said, "open\n");
    EXPECT_EQ(DLLfunc_Serial_OPEN(nullptr, "COM3", 9600, 8), 0) << "held by a live program";
    DLLfunc_Serial_Close();

    ASSERT_EQ(::kill(child, SIGKILL), 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_EQ(lockFile.Owner(), child) << "its lock file stays, stale";
    ASSERT_EQ(DLLfunc_Serial_OPEN(nullptr, "COM3", 9600, 8), 1);
    EXPECT_EQ(lockFile.Owner(), ::getpid());
    ASSERT_EQ(DLLfunc_Serial_WriteData("x", 1), 1);
    EXPECT_EQ(m_pty.Receive(1), "x");
}

// A live holder's mark is never taken, even by root, whom the mark does not stop.
TEST_F(BrandelLeftMark, MarkOfALiveHolderStays)
{
    PortHolder holder(PortHolder::Kind::ExclusiveMark, m_pty.DevicePath());
    ASSERT_TRUE(holder.Holding());
    EXPECT_EQ(DLLfunc_Serial_OPEN(nullptr, "COM3", 9600, 8), 0);
    DLLfunc_Serial_Close();
    EXPECT_EQ(ExclusiveMark(m_pty.TerminalFd()), 1);
    holder.End();
}

} // namespace
