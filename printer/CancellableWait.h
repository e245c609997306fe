#pragma once
// The waits of a connection: for its descriptor, until a deadline, unless the operation is
// cancelled first.

#include "Connection.h"

#include <string>

namespace printer {

struct CancellableWait {
    enum class End { Ready, TimedOut, Cancelled, Failed };
    End end = End::TimedOut;
    short revents = 0; // of `fd`, when Ready
    int error = 0;     // errno of poll(), when Failed
};

// Waits for `events` on `fd` until `deadline`, and ends early once `cancel` (may be null) is
// cancelled. An `fd` below 0 waits only for the deadline or the cancel: a sleep that a Cancel
// cuts short.
CancellableWait WaitUnlessCancelled(int fd, short events, Deadline deadline, const Cancellation *cancel);

// OperationCancelled("<description>: cancelled") once `cancel` (may be null) is cancelled.
void ThrowIfCancelled(const Cancellation *cancel, const std::string &description);

} // namespace printer
