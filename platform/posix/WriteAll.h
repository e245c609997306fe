#pragma once

#include "PollUntil.h"

#include <chrono>
#include <cstddef>

namespace platform::posix {

// No limit on one wait for room.
inline constexpr std::chrono::milliseconds kNoStallLimit = std::chrono::milliseconds::max();

// How long WriteAll may wait for a descriptor that takes nothing.
struct WriteLimits {
    // The whole write ends by then.
    Deadline deadline = kNoDeadline;
    // One wait for room ends after this long, however long the whole write may
    // still take: a device that takes nothing for this long has stalled.
    std::chrono::milliseconds stall = kNoStallLimit;
    // When this descriptor turns readable the write ends with what went out
    // (ECANCELED): another thread's way to stop a write that waits. -1: none.
    int cancelFd = -1;
};

struct WriteResult {
    std::size_t written = 0; // what went out, also on failure
    // 0 when everything went out; ETIMEDOUT when a limit ran out; EIO when the
    // descriptor reported an error or hang-up (POLLERR, POLLHUP) instead of
    // room and still took nothing; ECANCELED when cancelFd turned readable; else the errno of the failing write() or
    // poll().
    int error = 0;
};

// Writes all `length` bytes to a non-blocking descriptor: a partial write goes
// on with the rest, a full descriptor (EAGAIN) is waited on for POLLOUT within
// the limits, a signal (EINTR) is no failure. After each wait the write is
// tried again, so a device that took bytes at the last moment still gets them.
WriteResult WriteAll(int fd, const void *data, std::size_t length, const WriteLimits &limits);

} // namespace platform::posix
