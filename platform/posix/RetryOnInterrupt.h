#pragma once

#include <cerrno>

namespace platform::posix {

// Runs a system call again while a signal interrupts it (a result below 0 with
// errno EINTR). The result and errno are those of the last attempt, so the
// caller reads errno right after, as after the call itself.
template <typename Call> auto RetryOnInterrupt(Call call)
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) {
            return result;
        }
    }
}

} // namespace platform::posix
