// UUCP lock files: their names, and which ones count as someone holding the device.
#include "SerialDeviceLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

using platform::SerialDeviceLock;

namespace {

struct NameCase {
    const char *device;
    const char *lockFile;
};

// Below /dev/ the rest of the path names the lock, with each slash turned into an underscore, so
// pts/3 gives pts_3. For a device elsewhere only the last part counts: /srv/ports/ttyV0 gives
// ttyV0.
class LockFileName : public testing::TestWithParam<NameCase> {};

TEST_P(LockFileName, DevicePathBelowDevWithUnderscores)
{
    EXPECT_EQ(platform::LockFileName(GetParam().device), GetParam().lockFile);
}

INSTANTIATE_TEST_SUITE_P(SerialDeviceLock, LockFileName,
                         testing::Values(NameCase{"/dev/ttyUSB0", "LCK..ttyUSB0"}, NameCase{"/dev/pts/3", "LCK..pts_3"},
                                         NameCase{"/dev/serial/by-id/usb-Printer", "LCK..serial_by-id_usb-Printer"},
                                         NameCase{"/srv/ports/ttyV0", "LCK..ttyV0"}));

// The text form is the id right-aligned in ten columns and a newline, 11 bytes in all: 1234 is
// written behind six spaces.
std::string PidText(long pid)
{
    char text[32];
    std::snprintf(text, sizeof text, "%10ld\n", pid);
    return text;
}

// The old binary form: the process id as the machine's own 4-byte integer.
std::string PidBinary(int pid)
{
    return std::string(reinterpret_cast<const char *>(&pid), sizeof pid);
}

// A lock folder of the test's own, with or without a lock file in it already.
class LockFolder : public testing::Test {
protected:
    LockFolder()
    {
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // X's.
        char dir[] = "/tmp/brandel-lock-XXXXXX";
        // An ASSERT cannot return from a constructor, so a failure leaves m_dir empty and the
        // tests check that first.
        if (::mkdtemp(dir) != nullptr) {
            m_dir = dir;
        }
    }
    // The lock file has to go first, because rmdir removes only an empty folder. A file that is
    // already gone does no harm, as the result is ignored.
    ~LockFolder() override
    {
        ::unlink(File().c_str());
        ::rmdir(m_dir.c_str());
    }

    std::string File() const { return m_dir + "/LCK..ttyS7"; }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next call looks at it. Earlier content is replaced.
    void Write(const std::string &text) const { std::ofstream(File()) << text; }
    // A missing file and an empty one both read as "".
    std::string Read() const
    {
        std::ifstream in(File());
        std::ostringstream text;
        text << in.rdbuf();
        return in ? text.str() : std::string();
    }
    // Uses the test's own folder, so the machine's real lock folder is not touched. File() is the
    // name that this device leads to.
    std::optional<SerialDeviceLock> Take() const { return SerialDeviceLock::Take("/dev/ttyS7", m_dir); }

    std::string m_dir;
};

TEST_F(LockFolder, FreeDeviceGetsOurLockReadableByAllAndRemovedAtRelease)
{
    ASSERT_FALSE(m_dir.empty());
    {
        // The lock lasts as long as this optional; the end of the block releases it.
        std::optional<SerialDeviceLock> lock = Take();
        ASSERT_TRUE(lock);
        EXPECT_EQ(lock->Path(), File());
        EXPECT_EQ(Read(), PidText(::getpid()));
        struct stat info {};
        ASSERT_EQ(::stat(File().c_str(), &info), 0);
        // The mask drops the file type bits. Other users' programs must be able to read the
        // process id, but only the owner may write it.
        EXPECT_EQ(info.st_mode & 0777, 0644u);
        EXPECT_FALSE(Take()) << "our own lock holds the device too";
    }
    EXPECT_EQ(Read(), "") << "removed with the lock";
    EXPECT_TRUE(Take());
}

struct ExistingCase {
    // Becomes part of the test's name, where only letters, digits and underscores are allowed.
    const char *name;
    std::string text;
    // True when Take must return nothing and leave the text as it was; false when the file is
    // stale and our own process id replaces it. Stale covers text without a number and a negative
    // id. The bytes "abcd" are stale even when read as a binary id, since on a little-endian
    // machine they give 1684234849, far above the kernel's limit.
    bool held;
};

// LockFolder is already a testing::Test, so the parameter comes in through WithParamInterface and
// not TestWithParam, which would bring a second Test base.
class ExistingLockFile : public LockFolder, public testing::WithParamInterface<ExistingCase> {};

TEST_P(ExistingLockFile, HeldWhileItsProcessLivesElseReplaced)
{
    ASSERT_FALSE(m_dir.empty());
    const auto &[name, text, held] = GetParam();
    Write(text);
    std::optional<SerialDeviceLock> lock = Take();
    EXPECT_EQ(!lock, held);
    EXPECT_EQ(Read(), held ? text : PidText(::getpid()));
}

// The parent of the test process lives; no process has an id above the
// kernel's limit (4194304 at most).
INSTANTIATE_TEST_SUITE_P(SerialDeviceLock, ExistingLockFile,
                         testing::Values(ExistingCase{"liveProcess", PidText(::getppid()), true},
                                         ExistingCase{"liveProcessWithItsName",
                                                      PidText(::getppid()).substr(0, 10) + " minicom\n", true},
                                         ExistingCase{"thisProcess", PidText(::getpid()), true},
                                         ExistingCase{"processGone", PidText(2147483647), false},
                                         ExistingCase{"noProcessNamed", "printer\n", false},
                                         ExistingCase{"binaryLiveProcess", PidBinary(::getppid()), true},
                                         ExistingCase{"binaryProcessGone", PidBinary(4194305), false},
                                         ExistingCase{"binaryNegative", PidBinary(-5), false},
                                         ExistingCase{"fourTextBytesNamingNoProcess", "abcd", false}),
                         [](const testing::TestParamInfo<ExistingCase> &info) { return std::string(info.param.name); });

TEST_F(LockFolder, EmptyFileIsHeldWhileFreshAndStaleOnceOld)
{
    ASSERT_FALSE(m_dir.empty());
    Write("");
    EXPECT_FALSE(Take()) << "someone is writing it right now";
    // UTIME_OMIT keeps the access time, and the modification time moves ten seconds back. This
    // ages the file without making the test wait.
    const timespec old[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, File().c_str(), old, 0), 0);
    EXPECT_TRUE(Take());
}

TEST_F(LockFolder, ReleaseLeavesAFileThatNamesAnotherProcess)
{
    ASSERT_FALSE(m_dir.empty());
    std::optional<SerialDeviceLock> lock = Take();
    ASSERT_TRUE(lock);
    // Another process takes the file over while our lock object still exists. Release has to look
    // at the id inside, since deleting by name alone would remove the other's lock.
    Write(PidText(::getppid()));
    lock->Release();
    EXPECT_EQ(Read(), PidText(::getppid()));
}

TEST(SerialDeviceLock, FolderThatCannotBeWrittenLeavesTheDeviceFree)
{
    // An empty optional would mean that someone holds the device. Here nothing is known to hold
    // it, so a lock is returned, and its empty path says that no file stands behind it.
    const std::optional<SerialDeviceLock> lock = SerialDeviceLock::Take("/dev/ttyS7", "/nonexistent/lock/folder");
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->Path(), "");
}

} // namespace
