#include "WakeEvent.h"

#include "RetryOnInterrupt.h"

#include <sys/eventfd.h>

#include <cstdint>

namespace platform {

WakeEvent::WakeEvent() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void WakeEvent::Signal() const
{
    const std::uint64_t one = 1;
    // EAGAIN means the counter is saturated: it is readable already.
    static_cast<void>(posix::RetryOnInterrupt([&] { return ::write(m_fd.Get(), &one, sizeof one); }));
}

void WakeEvent::Clear() const
{
    std::uint64_t count = 0;
    static_cast<void>(posix::RetryOnInterrupt([&] { return ::read(m_fd.Get(), &count, sizeof count); }));
}

} // namespace platform
