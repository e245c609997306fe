/*
 * Checks that RetryOnInterrupt repeats a call for as long as it fails with EINTR, and hands back
 * any other outcome with errno intact. SignalStorm supplies real interruptions to a read that
 * blocks on an empty pipe, and a counting lambda supplies scripted ones.
 */
#include "RetryOnInterrupt.h"
#include "Pipe.h"
#include "SignalStorm.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace platform::posix::test {
namespace {

using namespace std::chrono_literals;

// The set-up really interrupts: without the helper, a blocking read ends with EINTR.
TEST(RetryOnInterrupt, SignalWithoutRestartInterruptsABlockingRead)
{
    Pipe pipe;
    char byte = 0;
    ssize_t n = 0;
    int error = 0;
    {
        const SignalStorm storm(5ms);
        n = ::read(pipe.readEnd.Get(), &byte, 1);
        // Saved before the storm ends, since its destructor joins a thread and makes system calls
        // that may change errno.
        error = errno;
    }
    EXPECT_EQ(n, -1);
    EXPECT_EQ(error, EINTR);
}

TEST(RetryOnInterrupt, BlockingReadGoesOnUntilTheByteComes)
{
    Pipe pipe;
    const int deliveredBefore = SignalStorm::Delivered();
    std::thread writer([&] {
        std::this_thread::sleep_for(200ms);
        ASSERT_EQ(::write(pipe.writeEnd.Get(), "x", 1), 1);
    });
    char byte = 0;
    ssize_t n = 0;
    {
        // Some 40 signals fall into the 200 ms before the byte comes, so the read has to be
        // started again many times.
        const SignalStorm storm(5ms);
        n = RetryOnInterrupt([&] { return ::read(pipe.readEnd.Get(), &byte, 1); });
    }
    writer.join();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(byte, 'x');
    EXPECT_GT(SignalStorm::Delivered() - deliveredBefore, 1);
}

TEST(RetryOnInterrupt, OtherFailuresReturnAtOnceWithTheirErrno)
{
    int calls = 0;
    const int result = RetryOnInterrupt([&] {
        ++calls;
        // Calls 1 and 2 report EINTR and call 3 reports EBADF, so exactly three calls are due.
        errno = calls < 3 ? EINTR : EBADF;
        return -1;
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(calls, 3);

    Pipe pipe;
    char byte = 0;
    const int fd = pipe.readEnd.Get();
    pipe.readEnd.Reset();
    EXPECT_EQ(RetryOnInterrupt([&] { return ::read(fd, &byte, 1); }), -1);
    EXPECT_EQ(errno, EBADF);
}

} // namespace
} // namespace platform::posix::test
