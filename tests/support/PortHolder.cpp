#include "PortHolder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// In the child: system calls only, no allocation.
bool Hold(PortHolder::Kind kind, const char *device, const char *lockFile)
{
    switch (kind) {
    case PortHolder::Kind::Open:
        return ::open(device, O_RDWR | O_NOCTTY) >= 0;
    case PortHolder::Kind::ExclusiveMark: {
        const int fd = ::open(device, O_RDWR | O_NOCTTY);
        const bool marked = fd >= 0 && ::ioctl(fd, TIOCEXCL) == 0;
        ::close(fd);
        return marked;
    }
    case PortHolder::Kind::LockFile: {
        const int fd = ::open(lockFile, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        char text[11];
        int pid = static_cast<int>(::getpid());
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

} // namespace

PortHolder::PortHolder(Kind kind, const std::string &devicePath, const std::string &lockFile)
{
    int control[2];
    int ready[2];
    if (::pipe2(control, O_CLOEXEC) != 0 || ::pipe2(ready, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        // Standard input ends when the test lets go; standard output says ready.
        ::dup2(control[0], STDIN_FILENO);
        ::dup2(ready[1], STDOUT_FILENO);
        ::close_range(3, ~0U, 0);
        const char answer = Hold(kind, devicePath.c_str(), lockFile.c_str()) ? 'y' : 'n';
        static_cast<void>(::write(STDOUT_FILENO, &answer, 1));
        char byte;
        while (::read(STDIN_FILENO, &byte, 1) != 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(control[0]);
    ::close(ready[1]);
    m_control = control[1];
    if (m_pid < 0) {
        ::close(ready[0]);
        throw std::runtime_error("fork failed");
    }
    pollfd in{ready[0], POLLIN, 0};
    char answer = 'n';
    m_holding = ::poll(&in, 1, 5000) == 1 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
}

void PortHolder::End()
{
    if (m_control >= 0) {
        ::close(m_control);
        m_control = -1;
    }
    if (m_pid > 0) {
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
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
    case PortHolder::Kind::LockFile:
        return "lockFile";
    case PortHolder::Kind::Flock:
        return "flock";
    }
    return "unknown";
}

LockFileOf::LockFileOf(const std::string &devicePath)
{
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
    return std::sscanf(Text().c_str(), "%d", &pid) == 1 ? pid : 0;
}
