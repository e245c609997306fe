#pragma once

#include <poll.h>

#include <chrono>
#include <span>

namespace platform::posix {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;
// Waits without a time limit.
inline constexpr Deadline kNoDeadline = Deadline::max();

struct PollResult {
    int ready = 0; // descriptors with events; 0 when the deadline came first
    int error = 0; // errno of a failed poll(), never EINTR
};

// poll() until one of `fds` has an event or `deadline` passes. A signal does
// not end the wait: poll() runs again for the time that is left. A deadline
// already past still looks once, without waiting.
PollResult PollUntil(std::span<pollfd> fds, Deadline deadline);

struct WaitResult {
    short revents = 0; // 0 when the deadline came first
    int error = 0;     // errno of a failed poll(), never EINTR
};

// PollUntil for one descriptor and the events asked for.
WaitResult WaitFor(int fd, short events, Deadline deadline);

} // namespace platform::posix
