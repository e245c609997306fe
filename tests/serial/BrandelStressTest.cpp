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
    return window.PumpAndPollUntil([&] { return CountEntries(folder) == expected; }, 5s);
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

// A printer that keeps sending until stopped, drops what the port does not
// take, and reads whatever it is sent.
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
        char sink[4096];
        while (!m_stop) {
            pollfd both{fd, POLLIN | POLLOUT, 0};
            if (::poll(&both, 1, 10) != 1) {
                continue;
            }
            if ((both.revents & POLLIN) != 0 && ::read(fd, sink, sizeof sink) < 0 && errno != EAGAIN) {
                return;
            }
            if ((both.revents & POLLOUT) != 0 && ::write(fd, chunk.data(), chunk.size()) < 0 && errno != EAGAIN) {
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

// The entries are meant for one call at a time; a caller that makes them from
// several threads at once must still find the library whole: here one thread
// opens and closes (and its handler reads and closes), one writes, one reads.
TEST(BrandelStress, EntriesFromThreeThreadsAtOnce)
{
    PtyPair pty;
    const char *port = pty.PortName().c_str();
    std::atomic<bool> stop{false};
    std::atomic<int> outOfRange{0};
    int handled = 0;
    TestWindow window([&] {
        ReadAll();
        if (++handled % 4 == 0) {
            DLLfunc_Serial_Close();
        }
    });
    const int fds = CountEntries("fd");
    const int threads = CountEntries("task");
    {
        StreamingPrinter printer(pty);
        std::thread writer([&] {
            const std::string block = Pattern(64);
            while (!stop) {
                const int result = DLLfunc_Serial_WriteData(block.data(), static_cast<unsigned>(block.size()));
                outOfRange += result < -1 || result > 1 ? 1 : 0;
            }
        });
        std::thread reader([&] {
            char buffer[777];
            while (!stop) {
                const int result = DLLfunc_Serial_ReadData(buffer, sizeof buffer);
                outOfRange += result < -1 || result > static_cast<int>(sizeof buffer) ? 1 : 0;
            }
        });
        for (int i = 0; i < 300; ++i) {
            const int result = DLLfunc_Serial_OPEN(window.Handle(), port, 9600, 8);
            outOfRange += result < 0 || result > 1 ? 1 : 0;
            window.PumpUntil([&] { return false; }, 2ms);
            DLLfunc_Serial_Close();
        }
        stop = true;
        writer.join();
        reader.join();
    }
    EXPECT_EQ(outOfRange.load(), 0);
    EXPECT_GT(handled, 0) << "the handler never ran while the threads were at work";

    // Whole afterwards: one open, one instance, every byte in order.
    ASSERT_EQ(DLLfunc_Serial_OPEN(nullptr, port, 9600, 8), 1);
    ReadAll();
    const std::string bytes = Pattern(3000, 5);
    pty.Send(bytes);
    EXPECT_EQ(PollReads(bytes.size(), 5s), bytes);
    DLLfunc_Serial_Close();
    EXPECT_TRUE(SettlesAt(window, "task", threads)) << CountEntries("task") << " threads, " << threads << " before";
    EXPECT_TRUE(SettlesAt(window, "fd", fds)) << CountEntries("fd") << " descriptors, " << fds << " before";
}

} // namespace
