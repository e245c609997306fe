#pragma once

#include <cerrno>

namespace platform {

// Runs a system call again while a signal interrupts it (result below 0 with EINTR).
template <typename Call> auto RetryOnEintr(Call call)
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) {
            return result;
        }
    }
}

} // namespace platform
