#include "PollUntil.h"

#include "RetryOnInterrupt.h"

#include <cerrno>
#include <climits>

namespace platform::posix {
namespace {

// poll()'s time-out for what is left until `deadline`: rounded up, so the wait
// never ends before it; -1 for no deadline; 0 once it has passed.
int TimeoutMs(Deadline deadline)
{
    if (deadline == kNoDeadline) {
        return -1;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
        return 0;
    }
    return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

} // namespace

PollResult PollUntil(std::span<pollfd> fds, Deadline deadline)
{
    for (;;) {
        // The time-out is computed again on each attempt, so signals do not stretch the wait.
        int timeout = 0;
        const int ready = RetryOnInterrupt([&] {
            timeout = TimeoutMs(deadline);
            return ::poll(fds.data(), fds.size(), timeout);
        });
        if (ready < 0) {
            return {0, errno};
        }
        // Only a deadline beyond what one poll() can wait (24 days) needs another round.
        if (ready > 0 || timeout != INT_MAX) {
            return {ready, 0};
        }
    }
}

WaitResult WaitFor(int fd, short events, Deadline deadline)
{
    pollfd entry{fd, events, 0};
    const PollResult result = PollUntil({&entry, 1}, deadline);
    return {result.ready > 0 ? entry.revents : short{0}, result.error};
}

} // namespace platform::posix
