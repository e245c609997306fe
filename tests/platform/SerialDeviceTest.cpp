/*
 * Tests SerialDevice on a pseudo terminal: the device opens the terminal side by its path, and
 * PtyPair plays the far end. An open device is guarded by the terminal's exclusive mark, a flock
 * and a lock file with the process id. The tests check that each keeps others out or stays in
 * place, and that Close gives it up. The data tests call Configure before any bytes pass, and then
 * check that Write and Read report exactly what went through.
 */
#include "SerialDevice.h"

#include "PortHolder.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

using platform::SerialDevice;

namespace {

// The mark belongs to the terminal and not to one descriptor, so the pair's own descriptor sees
// what SerialDevice has set. A failed ioctl gives -1, which matches neither expected value.
int ExclusiveMark(int fd)
{
    int mark = -1;
    return ::ioctl(fd, TIOCGEXCL, &mark) == 0 ? mark : -1;
}

const platform::LineSettings kRaw{9600, 8, 0, 0, 0};

TEST(SerialDevice, SecondOpenerIsRefusedUntilTheFirstCloses)
{
    PtyPair pty;
    SerialDevice first = SerialDevice::Open(pty.DevicePath());
    ASSERT_TRUE(first.IsOpen());
    EXPECT_EQ(ExclusiveMark(pty.TerminalFd()), 1);
    // We run as root, whom TIOCEXCL does not stop; the lock does.
    EXPECT_FALSE(SerialDevice::Open(pty.DevicePath()).IsOpen());

    first.Close();
    EXPECT_EQ(ExclusiveMark(pty.TerminalFd()), 0) << "a closed terminal must not stay marked";
    SerialDevice again = SerialDevice::Open(pty.DevicePath());
    EXPECT_TRUE(again.IsOpen());
}

TEST(SerialDevice, RefusedWhileAnotherProgramHoldsTheLock)
{
    PtyPair pty;
    // A flock belongs to the open file and not to the process, so this second open conflicts with
    // SerialDevice just as another program's would. O_NOCTTY keeps the terminal from becoming the
    // test's controlling one.
    const int other = ::open(pty.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(SerialDevice::Open(pty.DevicePath()).IsOpen());
    ::close(other);
    EXPECT_TRUE(SerialDevice::Open(pty.DevicePath()).IsOpen());
}

// A child forked while the device is open ends with a copy of it; that copy
// must not lift the parent's mark nor remove its lock file.
TEST(SerialDevice, ForkedChildEndingLeavesTheMarkAndTheLockFile)
{
    PtyPair pty;
    const LockFileOf lockFile(pty.DevicePath());
    SerialDevice device = SerialDevice::Open(pty.DevicePath());
    ASSERT_TRUE(device.IsOpen());
    ASSERT_EQ(lockFile.Owner(), ::getpid());
    const pid_t child = ::fork();
    // The child closes its copy on purpose, the strongest case: Close has to see that this process
    // is not the one that opened the device. _exit then ends the child without returning into the
    // test framework.
    if (child == 0) {
        device.Close();
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    // Waits for the child's end, so that its Close has run before the mark and the file are
    // checked.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_EQ(ExclusiveMark(pty.TerminalFd()), 1);
    EXPECT_EQ(lockFile.Owner(), ::getpid());
    device.Close();
    EXPECT_EQ(ExclusiveMark(pty.TerminalFd()), 0);
    // Owner gives 0 once no lock file names a process.
    EXPECT_EQ(lockFile.Owner(), 0);
}

TEST(SerialDevice, MissingDeviceIsNotOpened)
{
    EXPECT_FALSE(SerialDevice::Open("/dev/no-such-serial-device").IsOpen());
}

TEST(SerialDevice, WriteThatTimesOutReportsWhatWentOut)
{
    PtyPair pty;
    SerialDevice device = SerialDevice::Open(pty.DevicePath());
    ASSERT_TRUE(device.IsOpen());
    ASSERT_TRUE(device.Configure(kRaw));
    // Nobody reads on the printer side, so the terminal's buffer fills and the
    // write runs out of its time (1 us per byte here instead of 1000 ms).
    const std::string block = Pattern(1 << 20);
    // The time allowed grows with the length: 1048576 bytes at 1 us each make a little over one
    // second.
    const std::size_t written = device.Write(block.data(), block.size(), std::chrono::microseconds(1));
    ASSERT_GT(written, 0u);
    ASSERT_LT(written, block.size());
    const std::string received = pty.Receive(block.size(), std::chrono::milliseconds(300));
    // The count must be exact, neither more nor less than what arrives, because a caller that
    // continues after a timeout starts at that byte.
    EXPECT_EQ(received.size(), written);
    EXPECT_EQ(received, block.substr(0, written));
}

TEST(SerialDevice, ReadsOnlyWhatWaitsAndSeesTheFarEndHangUp)
{
    PtyPair pty;
    SerialDevice device = SerialDevice::Open(pty.DevicePath());
    ASSERT_TRUE(device.IsOpen());
    ASSERT_TRUE(device.Configure(kRaw));
    char buffer[64];
    EXPECT_EQ(device.BytesWaiting().count, 0u);
    const auto nothing = device.Read(buffer, sizeof buffer);
    EXPECT_EQ(nothing.count, 0u);
    EXPECT_FALSE(nothing.hungUp) << "no data yet is not a hang-up";

    pty.Send("abc");
    // BytesWaiting does not wait, so the test first polls until the bytes have crossed the pair.
    pollfd in{device.Fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&in, 1, 5000), 1);
    EXPECT_EQ(device.BytesWaiting().count, 3u);
    // Takes two of the three bytes; "c" has to stay for the next read.
    const auto read = device.Read(buffer, 2);
    EXPECT_EQ(std::string(buffer, read.count), "ab") << "at most the limit";
    EXPECT_EQ(device.BytesWaiting().count, 1u);
    EXPECT_EQ(device.Read(buffer, sizeof buffer).count, 1u);

    pty.HangUp();
    // A count of 0 looks the same on a quiet line and a dead one. Only the hungUp mark of Read
    // tells them apart.
    EXPECT_EQ(device.BytesWaiting().count, 0u);
    const auto gone = device.Read(buffer, sizeof buffer);
    EXPECT_EQ(gone.count, 0u);
    EXPECT_TRUE(gone.hungUp);
    EXPECT_EQ(device.Write("x", 1), 0u);
}

} // namespace
