/*
 * Forks a helper process that takes a device in one chosen way and keeps it until told to end, and
 * works out, reads and removes the matching UUCP lock file. Two pipes link the processes: the
 * child answers one byte, 'y' or 'n', after trying to take the device, then blocks reading the
 * other pipe. The constructor waits for that answer, and closing the parent's end of the control
 * pipe lets the child exit.
 */
#include "PortHolder.h"

#include "PollUntil.h"
#include "RetryOnInterrupt.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

using platform::posix::RetryOnInterrupt;
using platform::posix::UniqueFd;

// How long the helper may take to say whether it holds the device.
constexpr std::chrono::seconds kAnswerTime(5);

// In the child: system calls only, no allocation.
bool Hold(PortHolder::Kind kind, const char *device, const char *lockFile)
{
    switch (kind) {
    case PortHolder::Kind::Open:
        // The descriptor is not closed here, so the device stays open until the process exits.
        return ::open(device, O_RDWR | O_NOCTTY) >= 0;
    case PortHolder::Kind::ExclusiveMark: {
        const int fd = ::open(device, O_RDWR | O_NOCTTY);
        return fd >= 0 && ::ioctl(fd, TIOCEXCL) == 0;
    }
    case PortHolder::Kind::LeftMark: {
        const int fd = ::open(device, O_RDWR | O_NOCTTY);
        const bool marked = fd >= 0 && ::ioctl(fd, TIOCEXCL) == 0;
        ::close(fd);
        return marked;
    }
    case PortHolder::Kind::LockFile: {
        // O_EXCL makes this fail when the lock file already exists, so another owner's lock is not
        // overwritten and the answer is 'n'.
        const int fd = ::open(lockFile, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        char text[11];
        int pid = static_cast<int>(::getpid());
        // Fills ten columns from the right and pads with spaces: pid 1234 becomes six spaces and
        // "1234".
        for (int i = 9; i >= 0; --i) {
            text[i] = pid > 0 || i == 9 ? static_cast<char>('0' + pid % 10) : ' ';
            pid /= 10;
        }
        text[10] = '\n';
        const bool written = fd >= 0 && ::write(fd, text, sizeof text) == static_cast<ssize_t>(sizeof text);
        ::close(fd);
        return written;
    }
    case PortHolder::Kind::Flock: {
        const int fd = ::open(device, O_RDWR | O_NOCTTY);
        return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    }
    return false;
}

void OpenPipe(UniqueFd &readEnd, UniqueFd &writeEnd)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    readEnd.Reset(ends[0]);
    writeEnd.Reset(ends[1]);
}

} // namespace

PortHolder::PortHolder(Kind kind, const std::string &devicePath, const std::string &lockFile)
{
    UniqueFd controlRead;
    UniqueFd controlWrite;
    UniqueFd readyRead;
    UniqueFd readyWrite;
    OpenPipe(controlRead, controlWrite);
    OpenPipe(readyRead, readyWrite);
    m_pid = ::fork();
    if (m_pid == 0) {
        // Standard input ends when the test lets go; standard output says ready.
        ::dup2(controlRead.Get(), STDIN_FILENO);
        ::dup2(readyWrite.Get(), STDOUT_FILENO);
        ::close_range(3, ~0U, 0);
        const char answer = Hold(kind, devicePath.c_str(), lockFile.c_str()) ? 'y' : 'n';
        if (::write(STDOUT_FILENO, &answer, 1) != 1) {
            ::_exit(1);
        }
        char byte;
        // Returns 0 once the parent closes its write end. The child's inherited copy of that end
        // had to be closed first, or this read would never finish.
        static_cast<void>(RetryOnInterrupt([&] { return ::read(STDIN_FILENO, &byte, 1); }));
        ::_exit(0);
    }
    // With the parent's copy of the answer pipe's write end closed, a child that dies before
    // answering gives end of file, so the read below returns 0 and m_holding is false.
    controlRead.Reset();
    readyWrite.Reset();
    if (m_pid < 0) {
        throw std::runtime_error("fork failed");
    }
    m_control = std::move(controlWrite);
    char answer = 'n';
    const auto ready = platform::posix::WaitFor(readyRead.Get(), POLLIN, platform::posix::Clock::now() + kAnswerTime);
    m_holding = ready.revents != 0 && RetryOnInterrupt([&] { return ::read(readyRead.Get(), &answer, 1); }) == 1 &&
                answer == 'y';
}

void PortHolder::End()
{
    // Must come before waitpid, since a child that has answered waits for this pipe to close.
    // Setting m_pid to -1 afterwards makes a second call, such as the destructor's, do nothing.
    m_control.Reset();
    if (m_pid > 0) {
        static_cast<void>(RetryOnInterrupt([&] { return ::waitpid(m_pid, nullptr, 0); }));
        m_pid = -1;
    }
}

const char *KindName(PortHolder::Kind kind)
{
    switch (kind) {
    case PortHolder::Kind::Open:
        return "openElsewhere";
    case PortHolder::Kind::ExclusiveMark:
        return "exclusiveMark";
    case PortHolder::Kind::LeftMark:
        return "leftMark";
    case PortHolder::Kind::LockFile:
        return "lockFile";
    case PortHolder::Kind::Flock:
        return "flock";
    }
    return "unknown";
}

LockFileOf::LockFileOf(const std::string &devicePath)
{
    // "/dev/usb/lp0" gives "/var/lock/LCK..usb_lp0"; a path outside /dev keeps its whole text,
    // with slashes replaced.
    std::string name = devicePath.substr(devicePath.starts_with("/dev/") ? 5 : 0);
    std::replace(name.begin(), name.end(), '/', '_');
    m_path = "/var/lock/LCK.." + name;
}

LockFileOf::~LockFileOf()
{
    ::unlink(m_path.c_str());
}

std::string LockFileOf::Text() const
{
    std::ifstream in(m_path);
    std::ostringstream text;
    text << in.rdbuf();
    return in ? text.str() : std::string();
}

pid_t LockFileOf::Owner() const
{
    int pid = 0;
    // %d skips the leading padding; empty or non-numeric text gives 0.
    return std::sscanf(Text().c_str(), "%d", &pid) == 1 ? pid : 0;
}
