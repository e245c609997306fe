/*
 * Checks waiting on descriptors up to a deadline, with WaitFor for a single one and PollUntil for
 * an array. An empty pipe plays the quiet descriptor, and one byte written to it makes its read
 * end ready. Lower time bounds hold the wait to its deadline, while the upper ones are wide to
 * allow for a busy machine.
 */
#include "PollUntil.h"
#include "Pipe.h"
#include "SignalStorm.h"

#include <gtest/gtest.h>

#include <thread>

namespace platform::posix::test {
namespace {

using namespace std::chrono_literals;

TEST(PollUntil, TimesOutAtTheDeadlineWhenNothingComes)
{
    Pipe pipe;
    const auto started = Clock::now();
    const WaitResult result = WaitFor(pipe.readEnd.Get(), POLLIN, started + 100ms);
    const auto took = Clock::now() - started;
    // Running out of time is no failure: it shows as no events together with error 0.
    EXPECT_EQ(result.revents, 0);
    EXPECT_EQ(result.error, 0);
    EXPECT_GE(took, 100ms);
    EXPECT_LT(took, 2s);
}

TEST(PollUntil, ReadyDescriptorReturnsAtOnce)
{
    Pipe pipe;
    ASSERT_EQ(::write(pipe.writeEnd.Get(), "x", 1), 1);
    const auto started = Clock::now();
    const WaitResult result = WaitFor(pipe.readEnd.Get(), POLLIN, started + 10s);
    EXPECT_NE(result.revents & POLLIN, 0);
    EXPECT_EQ(result.error, 0);
    EXPECT_LT(Clock::now() - started, 2s);
}

TEST(PollUntil, ReturnsWhenTheEventComesBeforeTheDeadline)
{
    Pipe pipe;
    std::thread writer([&] {
        std::this_thread::sleep_for(50ms);
        ASSERT_EQ(::write(pipe.writeEnd.Get(), "x", 1), 1);
    });
    const auto started = Clock::now();
    const WaitResult result = WaitFor(pipe.readEnd.Get(), POLLIN, kNoDeadline);
    const auto took = Clock::now() - started;
    writer.join();
    EXPECT_NE(result.revents & POLLIN, 0);
    // The writer's 50 ms may begin before `started` is taken, so the bound allows 10 ms for that
    // head start.
    EXPECT_GE(took, 40ms);
    EXPECT_LT(took, 5s);
}

TEST(PollUntil, DeadlineAlreadyPastStillLooksOnce)
{
    Pipe pipe;
    // The time left is about -1 s here. poll() takes a negative time-out as no limit, so passing
    // it on unchanged would block on the empty pipe.
    const auto past = Clock::now() - 1s;
    EXPECT_EQ(WaitFor(pipe.readEnd.Get(), POLLIN, past).revents, 0);
    ASSERT_EQ(::write(pipe.writeEnd.Get(), "x", 1), 1);
    EXPECT_NE(WaitFor(pipe.readEnd.Get(), POLLIN, past).revents & POLLIN, 0);
}

// Signals every 10 ms: a wait that started its full time-out again after each
// one would never end; the time left is what is waited.
TEST(PollUntil, SignalsNeitherEndNorStretchTheWait)
{
    Pipe pipe;
    const int deliveredBefore = SignalStorm::Delivered();
    WaitResult result;
    const auto started = Clock::now();
    {
        const SignalStorm storm(10ms);
        result = WaitFor(pipe.readEnd.Get(), POLLIN, started + 200ms);
    }
    const auto took = Clock::now() - started;
    EXPECT_EQ(result.revents, 0);
    EXPECT_EQ(result.error, 0);
    EXPECT_GE(took, 200ms);
    EXPECT_LT(took, 2s);
    // The counter is shared by all storms in the process, hence the difference. About 20 signals
    // fit into 200 ms, so asking for more than 2 leaves room for slow scheduling.
    EXPECT_GT(SignalStorm::Delivered() - deliveredBefore, 2);
}

TEST(PollUntil, ReportsWhichOfSeveralDescriptorsIsReady)
{
    Pipe quiet;
    Pipe busy;
    ASSERT_EQ(::write(busy.writeEnd.Get(), "x", 1), 1);
    pollfd fds[2] = {{quiet.readEnd.Get(), POLLIN, 0}, {busy.readEnd.Get(), POLLIN, 0}};
    const PollResult result = PollUntil(fds, Clock::now() + 10s);
    EXPECT_EQ(result.ready, 1);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(fds[0].revents, 0);
    EXPECT_NE(fds[1].revents & POLLIN, 0);
}

TEST(PollUntil, ClosedDescriptorIsReportedNotWaitedFor)
{
    Pipe pipe;
    // The number is kept because Reset() closes the descriptor; polling a number that is not open
    // gives POLLNVAL at once.
    const int fd = pipe.readEnd.Get();
    pipe.readEnd.Reset();
    EXPECT_EQ(WaitFor(fd, POLLIN, Clock::now() + 5s).revents, POLLNVAL);
}

} // namespace
} // namespace platform::posix::test
