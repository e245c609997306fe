// Closing from inside the handler and reopening at once, while bytes stream in.
#include "Brandel.h"

#include "PtyPair.h"
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A watch thread ends by itself once its close is done, or, when the close found
// it waiting on the window, once the window has handled that message.
bool SettlesAt(const TestWindow &window, const char *folder, int expected)
{
    return window.PumpUntil([&] { return CountEntries(folder) == expected; }, 5s);
}

TEST(BrandelStress, CloseFromTheHandlerReturnsAndTheThreadEnds)
{
    PtyPair pty;
    const int threads = CountEntries("task");
    const int fds = CountEntries("fd");
    TestWindow window([] { DLLfunc_Serial_Close(); });
    const int windowFds = CountEntries("fd") - fds;
    ASSERT_EQ(DLLfunc_Serial_OPEN(window.Handle(), pty.PortName().c_str(), 9600, 8), 1);
    pty.Send("bye");
    ASSERT_TRUE(window.PumpUntil([&] { return window.Received() > 0; }));
    EXPECT_EQ(DLLfunc_Serial_WriteData("x", 1), -1) << "the instance is gone";
    EXPECT_TRUE(SettlesAt(window, "task", threads));
    EXPECT_TRUE(SettlesAt(window, "fd", fds + windowFds));
    EXPECT_EQ(window.Received(), 1);
}

// A printer that keeps sending until stopped, and drops what the port does not take.
class StreamingPrinter {
public:
    explicit StreamingPrinter(const PtyPair &pty) : m_thread([this, &pty] { Run(pty.PrinterFd()); }) {}
    ~StreamingPrinter()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void Run(int fd) const
    {
        // Non-blocking, so the poll's time-out brings the printer back to its stop flag.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        const std::string chunk = Pattern(512);
        while (!m_stop) {
            pollfd out{fd, POLLOUT, 0};
            if (::poll(&out, 1, 10) == 1 && ::write(fd, chunk.data(), chunk.size()) < 0 && errno != EAGAIN) {
                return;
            }
        }
    }
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(BrandelStress, ReopenAThousandTimesWhileBytesStreamIn)
{
    PtyPair pty;
    const char *port = pty.PortName().c_str();
    int reopenedInHandler = 0;
    bool closeInHandler = false;
    bool reopenInHandler = false;
    TestWindow window;
    window.onReceived = [&] {
        ReadAll();
        if (closeInHandler) {
            closeInHandler = false;
            DLLfunc_Serial_Close();
            if (reopenInHandler && DLLfunc_Serial_OPEN(window.Handle(), port, 9600, 8) == 1) {
                ++reopenedInHandler;
            }
        }
    };
    const int fds = CountEntries("fd");
    const int threads = CountEntries("task");
    {
        StreamingPrinter printer(pty);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(DLLfunc_Serial_OPEN(window.Handle(), port, 9600, 8), 1) << "round " << i;
            switch (i % 3) {
            case 0: // closed right away, opened again at the next round
                break;
            case 1: // closed in the handler, opened again in it
                closeInHandler = reopenInHandler = true;
                break;
            case 2: // closed in the handler
                closeInHandler = true;
                reopenInHandler = false;
                break;
            }
            const int seen = window.Received();
            ASSERT_TRUE(window.PumpUntil([&] { return i % 3 == 0 || window.Received() > seen; })) << "round " << i;
            DLLfunc_Serial_Close();
        }
    }
    EXPECT_EQ(reopenedInHandler, 333);
    EXPECT_TRUE(SettlesAt(window, "task", threads)) << CountEntries("task") << " threads, " << threads << " before";
    EXPECT_TRUE(SettlesAt(window, "fd", fds)) << CountEntries("fd") << " descriptors, " << fds << " before";
}

} // namespace
