#include "WriteAll.h"
#include "Pipe.h"
#include "SignalStorm.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

namespace platform::posix::test {
namespace {

using namespace std::chrono_literals;

constexpr int kPipeSize = 4096; // one page: a pipe of the smallest size fills soon

// A pipe whose writing end never blocks, with the smallest buffer.
Pipe SmallNonBlockingPipe()
{
    Pipe pipe(O_CLOEXEC);
    ::fcntl(pipe.writeEnd.Get(), F_SETFL, ::fcntl(pipe.writeEnd.Get(), F_GETFL) | O_NONBLOCK);
    ::fcntl(pipe.writeEnd.Get(), F_SETPIPE_SZ, kPipeSize);
    return pipe;
}

std::string Pattern(std::size_t length)
{
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<char>(i % 251);
    }
    return bytes;
}

// Reads everything the pipe holds now, without waiting.
std::string ReadWhatIsThere(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// Takes `chunk` bytes every `pause` until `total` came or the pipe closed.
std::thread SlowReader(int fd, std::size_t total, std::size_t chunk, std::chrono::milliseconds pause,
                       std::string &received)
{
    return std::thread([fd, total, chunk, pause, &received] {
        std::string buffer(chunk, '\0');
        while (received.size() < total) {
            std::this_thread::sleep_for(pause);
            const ssize_t n = ::read(fd, buffer.data(), chunk);
            if (n <= 0) {
                return;
            }
            received.append(buffer.data(), static_cast<std::size_t>(n));
        }
    });
}

class WriteAll : public ::testing::Test {
protected:
    // A write to a pipe nobody reads any more fails with EPIPE instead of ending the test.
    void SetUp() override { m_previous = std::signal(SIGPIPE, SIG_IGN); }
    void TearDown() override { std::signal(SIGPIPE, m_previous); }

private:
    void (*m_previous)(int) = SIG_DFL;
};

TEST_F(WriteAll, AcrossAFullPipeWithASlowReader)
{
    Pipe pipe = SmallNonBlockingPipe();
    const std::string block = Pattern(64 * 1024); // sixteen times what the pipe holds
    std::string received;
    std::thread reader = SlowReader(pipe.readEnd.Get(), block.size(), 1000, 2ms, received);
    const WriteResult result =
        posix::WriteAll(pipe.writeEnd.Get(), block.data(), block.size(), {.deadline = Clock::now() + 30s});
    reader.join();
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.written, block.size());
    EXPECT_EQ(received, block); // partial writes went on where they stopped
}

TEST_F(WriteAll, SignalsWhileWaitingForRoomAreNoFailure)
{
    Pipe pipe = SmallNonBlockingPipe();
    const std::string block = Pattern(32 * 1024);
    std::string received;
    std::thread reader = SlowReader(pipe.readEnd.Get(), block.size(), 1000, 2ms, received);
    WriteResult result;
    {
        const SignalStorm storm(1ms);
        result = posix::WriteAll(pipe.writeEnd.Get(), block.data(), block.size(), {.deadline = Clock::now() + 30s});
    }
    reader.join();
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(received, block);
}

TEST_F(WriteAll, DeadlineEndsTheWriteAndSaysHowMuchWentOut)
{
    Pipe pipe = SmallNonBlockingPipe();
    const std::string block = Pattern(64 * 1024);
    const auto started = Clock::now();
    const WriteResult result =
        posix::WriteAll(pipe.writeEnd.Get(), block.data(), block.size(), {.deadline = started + 100ms});
    const auto took = Clock::now() - started;
    EXPECT_EQ(result.error, ETIMEDOUT);
    EXPECT_GE(took, 100ms);
    EXPECT_LT(took, 5s);
    const std::string inPipe = ReadWhatIsThere(pipe.readEnd.Get());
    EXPECT_GT(result.written, 0u);
    EXPECT_LT(result.written, block.size());
    EXPECT_EQ(inPipe, block.substr(0, result.written));
}

TEST_F(WriteAll, DeadlineAlreadyPastStillWritesWhatFits)
{
    Pipe pipe = SmallNonBlockingPipe();
    const WriteResult small = posix::WriteAll(pipe.writeEnd.Get(), "abc", 3, {.deadline = Clock::now() - 1s});
    EXPECT_EQ(small.error, 0);
    EXPECT_EQ(small.written, 3u);
    const std::string block = Pattern(64 * 1024);
    const auto started = Clock::now();
    const WriteResult big =
        posix::WriteAll(pipe.writeEnd.Get(), block.data(), block.size(), {.deadline = started - 1s});
    EXPECT_EQ(big.error, ETIMEDOUT);
    EXPECT_LT(Clock::now() - started, 1s); // no wait at all
    EXPECT_EQ(ReadWhatIsThere(pipe.readEnd.Get()), "abc" + block.substr(0, big.written));
}

// The stall limit is per wait: a reader that keeps taking bytes gets a block
// whose whole write lasts longer than the limit.
TEST_F(WriteAll, StallLimitAllowsASlowButSteadyReader)
{
    Pipe pipe = SmallNonBlockingPipe();
    const std::string block = Pattern(32 * 1024);
    std::string received;
    std::thread reader = SlowReader(pipe.readEnd.Get(), block.size(), 2048, 20ms, received);
    const auto started = Clock::now();
    const WriteResult result = posix::WriteAll(pipe.writeEnd.Get(), block.data(), block.size(), {.stall = 150ms});
    const auto took = Clock::now() - started;
    reader.join();
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(received, block);
    EXPECT_GT(took, 150ms);
}

TEST_F(WriteAll, StallLimitEndsTheWriteWhenTheReaderStops)
{
    Pipe pipe = SmallNonBlockingPipe();
    const std::string block = Pattern(64 * 1024);
    std::string received;
    // Takes 8 KiB, then nothing more.
    std::thread reader = SlowReader(pipe.readEnd.Get(), 8 * 1024, 1024, 5ms, received);
    const auto started = Clock::now();
    const WriteResult result = posix::WriteAll(pipe.writeEnd.Get(), block.data(), block.size(), {.stall = 100ms});
    const auto took = Clock::now() - started;
    reader.join();
    EXPECT_EQ(result.error, ETIMEDOUT);
    EXPECT_GE(took, 100ms);
    EXPECT_LT(took, 5s);
    EXPECT_EQ(received + ReadWhatIsThere(pipe.readEnd.Get()), block.substr(0, result.written));
}

TEST_F(WriteAll, FailureOfTheWriteIsReturnedWithWhatWentOutBefore)
{
    Pipe pipe = SmallNonBlockingPipe();
    const std::string block = Pattern(64 * 1024);
    std::thread closer([&] {
        std::this_thread::sleep_for(50ms);
        pipe.readEnd.Reset(); // the reader goes away while the writer waits for room
    });
    const WriteResult result =
        posix::WriteAll(pipe.writeEnd.Get(), block.data(), block.size(), {.deadline = Clock::now() + 30s});
    closer.join();
    EXPECT_EQ(result.error, EPIPE);
    EXPECT_GT(result.written, 0u);
    EXPECT_LT(result.written, block.size());
}

// Another thread ends a write that waits for a reader who stopped, at once,
// and learns how much went out; a cancel already signalled still lets a block
// that fits go out whole.
TEST_F(WriteAll, CancelDescriptorEndsAWaitingWrite)
{
    Pipe pipe = SmallNonBlockingPipe();
    Pipe cancel(O_CLOEXEC);
    const std::string block = Pattern(64 * 1024);
    // Taken before the canceller starts its 200 ms, so that the write cannot seem to end sooner.
    const auto started = Clock::now();
    std::thread canceller([&] {
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(::write(cancel.writeEnd.Get(), "x", 1), 1);
    });
    const WriteResult result = posix::WriteAll(pipe.writeEnd.Get(), block.data(), block.size(),
                                               {.deadline = started + 30s, .cancelFd = cancel.readEnd.Get()});
    const auto took = Clock::now() - started;
    canceller.join();
    EXPECT_EQ(result.error, ECANCELED);
    EXPECT_GE(took, 200ms);
    EXPECT_LT(took, 2s);
    EXPECT_GT(result.written, 0u);
    EXPECT_LT(result.written, block.size());
    EXPECT_EQ(ReadWhatIsThere(pipe.readEnd.Get()), block.substr(0, result.written));

    const WriteResult fits = posix::WriteAll(pipe.writeEnd.Get(), "abc", 3, {.cancelFd = cancel.readEnd.Get()});
    EXPECT_EQ(fits.error, 0);
    EXPECT_EQ(fits.written, 3u);
}

TEST_F(WriteAll, NothingToWriteSucceedsAndABadDescriptorFails)
{
    EXPECT_EQ(posix::WriteAll(-1, "", 0, {}).error, 0);
    const WriteResult bad = posix::WriteAll(-1, "x", 1, {});
    EXPECT_EQ(bad.error, EBADF);
    EXPECT_EQ(bad.written, 0u);
}

} // namespace
} // namespace platform::posix::test
