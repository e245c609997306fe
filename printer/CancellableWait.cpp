#include "CancellableWait.h"

#include "Cancellation.h"

#include <algorithm>
#include <chrono>

namespace printer {
namespace {

// Without its eventfd a Cancellation is seen only by looking: the wait is cut into slices this
// long, well within the second a Cancel may take.
constexpr std::chrono::milliseconds kLookAgain{100};

} // namespace

CancellableWait WaitUnlessCancelled(int fd, short events, Deadline deadline, const Cancellation *cancel)
{
    const int cancelFd = cancel ? cancel->Fd() : -1;
    for (;;) {
        if (cancel && cancel->IsCancelled())
            return {CancellableWait::End::Cancelled};
        // poll() passes over entries whose descriptor is below 0.
        pollfd entries[2] = {{fd, events, 0}, {cancelFd, POLLIN, 0}};
        const bool blind = cancel && cancelFd < 0;
        const Deadline end = blind ? std::min(deadline, platform::posix::Clock::now() + kLookAgain) : deadline;
        const platform::posix::PollResult polled = platform::posix::PollUntil(entries, end);
        if (polled.error != 0)
            return {CancellableWait::End::Failed, 0, polled.error};
        if (entries[1].revents != 0 || (cancel && cancel->IsCancelled()))
            return {CancellableWait::End::Cancelled};
        if (entries[0].revents != 0)
            return {CancellableWait::End::Ready, entries[0].revents};
        if (end == deadline)
            return {CancellableWait::End::TimedOut};
    }
}

void ThrowIfCancelled(const Cancellation *cancel, const std::string &description)
{
    if (cancel && cancel->IsCancelled())
        throw OperationCancelled(description + ": cancelled");
}

} // namespace printer
