#include "UniqueFd.h"
#include "Pipe.h"

#include <gtest/gtest.h>

#include <utility>

namespace platform::posix::test {
namespace {

// After the owner closed `fd`, another descriptor takes its number: a second
// close by anyone would close that one, which the test then sees.
void Occupy(int fd, int with)
{
    ASSERT_FALSE(IsOpenFd(fd));
    ASSERT_EQ(::dup2(with, fd), fd);
}

TEST(UniqueFd, ClosesOnDestructionExactlyOnceAfterAMove)
{
    Pipe pipe;
    const int fd = pipe.readEnd.Release();
    UniqueFd first(fd);
    {
        UniqueFd second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(first.Get(), -1);
        EXPECT_EQ(second.Get(), fd);
        EXPECT_TRUE(IsOpenFd(fd));
    }
    Occupy(fd, pipe.writeEnd.Get());
    first.Reset(); // the moved-from owner holds nothing to close
    EXPECT_TRUE(IsOpenFd(fd));
    ::close(fd);
}

TEST(UniqueFd, MoveAssignmentClosesWhatTheTargetHeld)
{
    Pipe pipe;
    const int readFd = pipe.readEnd.Get();
    const int writeFd = pipe.writeEnd.Get();
    pipe.readEnd = std::move(pipe.writeEnd);
    EXPECT_FALSE(IsOpenFd(readFd));
    EXPECT_EQ(pipe.readEnd.Get(), writeFd);
    EXPECT_FALSE(pipe.writeEnd);

    auto &self = pipe.readEnd;
    pipe.readEnd = std::move(self); // assigning to itself keeps the descriptor
    EXPECT_EQ(pipe.readEnd.Get(), writeFd);
    EXPECT_TRUE(IsOpenFd(writeFd));
}

TEST(UniqueFd, ReleaseHandsOverWithoutClosing)
{
    Pipe pipe;
    const int fd = pipe.readEnd.Get();
    int released = -1;
    {
        UniqueFd owner(pipe.readEnd.Release());
        released = owner.Release();
        EXPECT_FALSE(owner);
    }
    EXPECT_EQ(released, fd);
    EXPECT_TRUE(IsOpenFd(fd));
    ::close(fd);
}

TEST(UniqueFd, ResetClosesTheOldAndTakesTheNew)
{
    Pipe pipe;
    Pipe other; // opened first, so that it cannot take a number closed below
    const int readFd = pipe.readEnd.Get();
    const int writeFd = pipe.writeEnd.Release();
    pipe.readEnd.Reset(writeFd);
    EXPECT_FALSE(IsOpenFd(readFd));
    EXPECT_EQ(pipe.readEnd.Get(), writeFd);

    pipe.readEnd.Reset();
    EXPECT_FALSE(IsOpenFd(writeFd));
    EXPECT_FALSE(pipe.readEnd);

    // Nothing left to close: the number, taken by another descriptor, stays open.
    Occupy(writeFd, other.readEnd.Get());
    pipe.readEnd.Reset();
    EXPECT_TRUE(IsOpenFd(writeFd));
    ::close(writeFd);
}

} // namespace
} // namespace platform::posix::test
