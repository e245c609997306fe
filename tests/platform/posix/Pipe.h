#pragma once

#include "UniqueFd.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace platform::posix::test {

// A pipe whose two ends close themselves; flags as for pipe2().
struct Pipe {
    explicit Pipe(int flags = O_CLOEXEC)
    {
        int ends[2];
        if (::pipe2(ends, flags) != 0) {
            throw std::runtime_error("pipe2 failed");
        }
        readEnd.Reset(ends[0]);
        writeEnd.Reset(ends[1]);
    }
    UniqueFd readEnd;
    UniqueFd writeEnd;
};

// Whether `fd` names an open descriptor of this process.
inline bool IsOpenFd(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

} // namespace platform::posix::test
