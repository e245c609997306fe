#pragma once

#include "UniqueFd.h"

#include <sys/types.h>

#include <ostream>
#include <string>

// A helper process of the test's own that holds a device the way another
// program would, from construction until End() or destruction. It inherits
// none of the test's descriptors, so it holds only what its kind says.
class PortHolder {
public:
    enum class Kind {
        Open,          // has the device open, nothing more (a plain terminal program)
        ExclusiveMark, // has the device open with TIOCEXCL set
        LeftMark,      // set TIOCEXCL and let go without lifting it, as a program killed while holding it;
                       // on a pseudo-terminal the mark stays while the terminal lives
        LockFile,      // wrote a UUCP lock file naming itself; it stays behind, stale, at the end
        Flock,         // has the device open with flock()
    };

    // `lockFile`: the lock file to write, for Kind::LockFile.
    PortHolder(Kind kind, const std::string &devicePath, const std::string &lockFile = {});
    ~PortHolder() { End(); }
    PortHolder(const PortHolder &) = delete;
    PortHolder &operator=(const PortHolder &) = delete;

    // True once the process holds the device (false when it failed to).
    bool Holding() const { return m_holding; }
    pid_t Pid() const { return m_pid; }
    // The process ends and is reaped.
    void End();

private:
    pid_t m_pid = -1;
    platform::posix::UniqueFd m_control; // closing it tells the process to end
    bool m_holding = false;
};

// "openElsewhere", "exclusiveMark", ...: names for test cases.
const char *KindName(PortHolder::Kind kind);
inline void PrintTo(PortHolder::Kind kind, std::ostream *out)
{
    *out << KindName(kind);
}

// The lock file other programs would use for a device: "LCK.." and the path
// below /dev with '/' as '_', in /var/lock. Removes it at the end of a test
// that fails half-way.
class LockFileOf {
public:
    explicit LockFileOf(const std::string &devicePath);
    ~LockFileOf();
    LockFileOf(const LockFileOf &) = delete;
    LockFileOf &operator=(const LockFileOf &) = delete;

    const std::string &Path() const { return m_path; }
    // The process id written in it; 0 when there is no such file.
    pid_t Owner() const;
    // The whole text, empty when there is no such file.
    std::string Text() const;

private:
    std::string m_path;
};
