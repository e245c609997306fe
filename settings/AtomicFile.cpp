/*
 * Reads a whole file into memory, and replaces one so that whoever opens the path finds the old
 * content or the new, not a mixture. ReplaceFileBytes fills, flushes and closes a temporary file
 * before it renames it. NewFileBeside owns both the descriptor and the name, so a return before
 * the rename removes the half-made file.
 */
#include "AtomicFile.h"

#include "RetryOnInterrupt.h"
#include "UniqueFd.h"
#include "WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace tasksettings {
namespace {

using platform::posix::RetryOnInterrupt;
using platform::posix::UniqueFd;

// A new file beside `target` (so that the rename is atomic), removed again unless it took
// the target's place.
class NewFileBeside {
public:
    explicit NewFileBeside(const std::string &target)
    {
        const std::filesystem::path path(target);
        // "conf/Log.ini" gives "conf/.Log.ini.XXXXXX"; mkostemp overwrites the X's in m_path
        // itself, which then holds the real name.
        m_path = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
        m_fd.Reset(::mkostemp(m_path.data(), O_CLOEXEC));
        if (!m_fd)
            m_path.clear();
    }
    ~NewFileBeside()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    NewFileBeside(const NewFileBeside &) = delete;
    NewFileBeside &operator=(const NewFileBeside &) = delete;

    [[nodiscard]] bool IsOpen() const { return static_cast<bool>(m_fd); }
    [[nodiscard]] int Fd() const { return m_fd.Get(); }
    // A failed close can be the first word of a write that did not reach the disk.
    [[nodiscard]] bool Close() { return ::close(m_fd.Release()) == 0; }
    [[nodiscard]] bool Replace(const std::string &target)
    {
        if (std::rename(m_path.c_str(), target.c_str()) != 0)
            return false;
        m_path.clear();
        return true;
    }

private:
    std::string m_path;
    UniqueFd m_fd;
};

} // namespace

std::optional<std::string> ReadFileBytes(const std::string &path)
{
    if (path.empty())
        return std::nullopt;
    // Non-blocking, so that a FIFO in its place is refused rather than waited on.
    const UniqueFd fd(RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }));
    // A missing file counts as empty text, so a first write can start from it; a refusal such as
    // EACCES stays an error.
    if (!fd)
        return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = RetryOnInterrupt([&] { return ::read(fd.Get(), buffer, sizeof buffer); });
        // What was gathered so far is dropped, so that a caller cannot take a part for the whole
        // and write it back.
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

bool ReplaceFileBytes(const std::string &path, std::string_view bytes)
{
    if (path.empty())
        return false;
    mode_t mode = 0644;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return false;
        // Drops the file type bits: 0100640 becomes 0640. mkostemp creates the file with 0600,
        // hence the fchmod below.
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }
    NewFileBeside file(path);
    if (!file.IsOpen())
        return false;
    const bool flushed = platform::posix::WriteAll(file.Fd(), bytes.data(), bytes.size(), {}).error == 0 &&
                         ::fchmod(file.Fd(), mode) == 0 && ::fsync(file.Fd()) == 0;
    // Close comes first so that it runs even after a failed flush. A false before the rename
    // leaves m_path set, and the destructor unlinks the file.
    return file.Close() && flushed && file.Replace(path);
}

} // namespace tasksettings
