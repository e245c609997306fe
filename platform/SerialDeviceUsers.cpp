#include "SerialDeviceUsers.h"

#include "RetryOnInterrupt.h"
#include "UniqueFd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace platform {

using posix::RetryOnInterrupt;
using posix::UniqueFd;

namespace {

// Calls `each` with the name of every entry of the folder `dir` (dot entries
// left out) until it returns false. getdents64 straight: the scan runs at every
// open and looks at every process, so each system call counts.
template <typename Each> void ForEachEntry(int dir, Each each)
{
    alignas(dirent64) char buffer[16384];
    for (;;) {
        const ssize_t length = RetryOnInterrupt([&] { return ::getdents64(dir, buffer, sizeof buffer); });
        if (length <= 0) {
            return;
        }
        for (ssize_t at = 0; at < length;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer + at);
            at += entry->d_reclen;
            if (entry->d_name[0] != '.' && !each(entry->d_name)) {
                return;
            }
        }
    }
}

bool IsProcessId(const char *name)
{
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9') {
            return false;
        }
    }
    return true;
}

enum class Use { No, Yes, Hidden };

// The other device files one scan has met (/dev/null, terminals, ...), by the
// name their links show. Every process holds a few of them; one stat for each
// name, not one per descriptor, keeps the scan to about a readlink a
// descriptor. A node replaced under the same name shows " (deleted)" in the
// old one's links, so a name stands for one device throughout a scan.
class OtherDevices {
public:
    bool Known(std::string_view link) const { return std::find(m_names.begin(), m_names.end(), link) != m_names.end(); }
    void Add(std::string_view link)
    {
        try {
            m_names.emplace_back(link);
        } catch (...) {
            // Not remembered: the next one costs a stat again.
        }
    }

private:
    std::vector<std::string> m_names;
};

// The descriptor's link names what it has open. Only a device file (or the
// device's own path) is looked at further: stat through a link to a file on a
// stuck network or FUSE mount could hang the open.
Use Holds(int fdDir, const char *entry, const std::string &realPath, dev_t device, OtherDevices &others)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(fdDir, entry, target, sizeof target);
    if (length <= 0) {
        // EACCES: this process's descriptors are hidden from us, all of them.
        return length < 0 && errno == EACCES ? Use::Hidden : Use::No;
    }
    const std::string_view link(target, static_cast<std::size_t>(length));
    if ((!link.starts_with("/dev/") && link != realPath) || others.Known(link)) {
        return Use::No;
    }
    struct stat info {};
    if (::fstatat(fdDir, entry, &info, 0) != 0) {
        return Use::No;
    }
    if (S_ISCHR(info.st_mode) && info.st_rdev == device) {
        return Use::Yes;
    }
    others.Add(link);
    return Use::No;
}

} // namespace

bool OpenedByAnotherProcess(const std::string &realPath, dev_t device)
{
    return ProcessWithDeviceOpen(realPath, device) != 0;
}

pid_t ProcessWithDeviceOpen(const std::string &realPath, dev_t device)
{
    // Without /proc nothing can be told: the other checks of the open remain.
    const UniqueFd proc(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!proc) {
        return 0;
    }
    const pid_t self = ::getpid();
    OtherDevices others;
    pid_t found = 0;
    ForEachEntry(proc.Get(), [&](const char *process) {
        char fdPath[32];
        const pid_t pid = IsProcessId(process) ? static_cast<pid_t>(std::atoi(process)) : 0;
        if (pid == 0 || pid == self ||
            std::snprintf(fdPath, sizeof fdPath, "%s/fd", process) >= static_cast<int>(sizeof fdPath)) {
            return true;
        }
        // Gone meanwhile, or another user's to a user who is not root.
        const UniqueFd fds(::openat(proc.Get(), fdPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fds) {
            return true;
        }
        ForEachEntry(fds.Get(), [&](const char *entry) {
            const Use use = Holds(fds.Get(), entry, realPath, device, others);
            if (use == Use::Yes) {
                found = pid;
            }
            return use == Use::No;
        });
        return found == 0;
    });
    return found;
}

} // namespace platform
