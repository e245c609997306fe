#include "SerialDeviceLock.h"

#include "RetryOnInterrupt.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace platform {

using posix::RetryOnInterrupt;
using posix::UniqueFd;

namespace {

constexpr std::string_view kDevPrefix = "/dev/";

// The process a lock file names; 0 when it names none. The HDB UUCP form is
// ten columns, right-aligned, and a newline; some programs add their name after.
pid_t NamedProcess(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return 0;
    }
    text.remove_prefix(first);
    long pid = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    const bool ended = end == text.data() + text.size() || *end == '\n' || *end == ' ';
    if (error != std::errc{} || !ended || pid <= 0 || pid > INT_MAX) {
        return 0;
    }
    return static_cast<pid_t>(pid);
}

enum class Owner { None, Live, Stale };

Owner LockOwner(const std::string &path, pid_t &named)
{
    named = 0;
    UniqueFd fd(RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); }));
    const int openError = errno;
    if (!fd) {
        // A lock we cannot read may well be held: only a missing one is free.
        return openError == ENOENT ? Owner::None : Owner::Live;
    }
    char text[64];
    const ssize_t length = RetryOnInterrupt([&] { return ::read(fd.Get(), text, sizeof text); });
    if (length < 0) {
        return Owner::Live;
    }
    named = NamedProcess(std::string_view(text, static_cast<std::size_t>(length)));
    if (named == 0 && length == sizeof(int)) {
        // The old binary form: the id as a native 4-byte int. Four bytes of
        // text that are no id read as a number no process has: stale.
        int binary = 0;
        std::memcpy(&binary, text, sizeof binary);
        named = binary > 0 ? static_cast<pid_t>(binary) : 0;
    }
    if (named == 0) {
        // Programs that create the file and then write their id leave it empty
        // for a moment: a fresh empty file is someone taking the lock now.
        // Otherwise a file that names no process stands for nobody.
        struct stat info {};
        const bool fresh = length == 0 && ::fstat(fd.Get(), &info) == 0 && ::time(nullptr) - info.st_mtime < 2;
        return fresh ? Owner::Live : Owner::Stale;
    }
    // EPERM: the process lives, under another user.
    return ::kill(named, 0) == 0 || errno == EPERM ? Owner::Live : Owner::Stale;
}

// Writes our process id into a file of its own and links it in place, so
// nobody ever reads a lock half written. 0, or the error of the failing call.
int CreateLockFile(const std::string &dir, const std::string &path)
{
    std::string temporary = dir + "/.LCK-XXXXXX";
    UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd) {
        return errno;
    }
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
    int error = 0;
    // Readable by all: other users' programs must see whose it is.
    if (::fchmod(fd.Get(), 0644) != 0) {
        error = errno;
    } else if (const ssize_t written =
                   RetryOnInterrupt([&] { return ::write(fd.Get(), text, static_cast<std::size_t>(length)); });
               written != length) {
        error = written < 0 ? errno : EIO;
    } else if (::link(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    ::unlink(temporary.c_str());
    return error;
}

} // namespace

std::string LockFileName(std::string_view realPath)
{
    std::string_view name = realPath;
    if (name.starts_with(kDevPrefix)) {
        name.remove_prefix(kDevPrefix.size());
    } else if (const auto slash = name.rfind('/'); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    std::string file = "LCK.." + std::string(name);
    std::replace(file.begin(), file.end(), '/', '_');
    return file;
}

std::optional<pid_t> LockHolder(std::string_view realPath, const std::string &dir)
{
    pid_t named = 0;
    if (LockOwner(dir + '/' + LockFileName(realPath), named) != Owner::Live) {
        return std::nullopt;
    }
    return named;
}

SerialDeviceLock::SerialDeviceLock(SerialDeviceLock &&other) noexcept : m_path(std::exchange(other.m_path, {})) {}

SerialDeviceLock &SerialDeviceLock::operator=(SerialDeviceLock &&other) noexcept
{
    if (this != &other) {
        Release();
        m_path = std::exchange(other.m_path, {});
    }
    return *this;
}

std::optional<SerialDeviceLock> SerialDeviceLock::Take(std::string_view realPath, const std::string &dir)
{
    std::string path = dir + '/' + LockFileName(realPath);
    // Twice at most: once more after a stale file went, or after another
    // opener linked its file between our look and our link.
    for (int attempt = 0; attempt < 2; ++attempt) {
        pid_t named = 0;
        switch (LockOwner(path, named)) {
        case Owner::Live:
            return std::nullopt;
        case Owner::Stale:
            // Two openers may both find it stale and the second may remove the
            // first one's fresh file; flock on the device still keeps them apart.
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
                // Not ours to remove (another user's, in a sticky folder): free all the same.
                return SerialDeviceLock{};
            }
            break;
        case Owner::None:
            break;
        }
        const int error = CreateLockFile(dir, path);
        if (error == 0) {
            return SerialDeviceLock(std::move(path));
        }
        // A folder we cannot write must not make every port unusable.
        if (error != EEXIST) {
            return SerialDeviceLock{};
        }
    }
    return std::nullopt;
}

void SerialDeviceLock::Release()
{
    if (m_path.empty()) {
        return;
    }
    pid_t named = 0;
    static_cast<void>(LockOwner(m_path, named));
    if (named == ::getpid()) {
        ::unlink(m_path.c_str());
    }
    m_path.clear();
}

} // namespace platform
