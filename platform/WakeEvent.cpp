#include "WakeEvent.h"

#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

WakeEvent::WakeEvent() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void WakeEvent::Signal() const
{
    const std::uint64_t one = 1;
    // EAGAIN means the counter is saturated: it is readable already.
    while (::write(m_fd.Get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void WakeEvent::Clear() const
{
    std::uint64_t count = 0;
    while (::read(m_fd.Get(), &count, sizeof count) < 0 && errno == EINTR) {
    }
}

} // namespace platform
