#include "WriteAll.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace platform::posix {
namespace {

// The end of the next wait for room: the deadline, or sooner by the stall limit.
Deadline WaitEnd(const WriteLimits &limits, Deadline now)
{
    // kNoStallLimit is compared first: converted to the clock's nanoseconds it would overflow.
    if (limits.stall != kNoStallLimit && limits.stall < limits.deadline - now) {
        return now + limits.stall;
    }
    return limits.deadline;
}

} // namespace

WriteResult WriteAll(int fd, const void *data, std::size_t length, const WriteLimits &limits)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    WriteResult result;
    // Set when the last wait ended without room (time out, error or hang-up):
    // the write after it is the last try, and this is the failure it reports.
    int waitEnded = 0;
    while (result.written < length) {
        const ssize_t n = ::write(fd, bytes + result.written, length - result.written);
        if (n > 0) {
            result.written += static_cast<std::size_t>(n);
            waitEnded = 0;
            continue;
        }
        // A write of nothing is a full descriptor too.
        const int error = n < 0 ? errno : EAGAIN;
        if (error == EINTR) {
            continue;
        }
        if (error != EAGAIN && error != EWOULDBLOCK) {
            result.error = error;
            return result;
        }
        if (waitEnded != 0) {
            result.error = waitEnded;
            return result;
        }
        const Deadline now = Clock::now();
        const Deadline end = WaitEnd(limits, now);
        if (end <= now) {
            result.error = ETIMEDOUT;
            return result;
        }
        std::array<pollfd, 2> fds{{{fd, POLLOUT, 0}, {limits.cancelFd, POLLIN, 0}}};
        const PollResult wait = PollUntil(fds, end);
        if (wait.error != 0) {
            result.error = wait.error;
            return result;
        }
        if (fds[1].revents != 0) {
            result.error = ECANCELED;
            return result;
        }
        if (fds[0].revents == 0) {
            waitEnded = ETIMEDOUT;
        } else if ((fds[0].revents & POLLOUT) == 0) {
            waitEnded = EIO;
        }
    }
    return result;
}

} // namespace platform::posix
