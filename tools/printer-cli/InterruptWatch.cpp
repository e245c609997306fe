#include "InterruptWatch.h"

#include "PollUntil.h"
#include "RetryOnInterrupt.h"

#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <system_error>

namespace printer::cli {
namespace {

sigset_t JustSigint()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    return set;
}

bool SigintIgnored()
{
    struct sigaction current {};
    return ::sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

} // namespace

// A signal handler may call next to nothing safely (Cancel() included); a signalfd read on a
// thread of its own may call anything.
InterruptWatch::InterruptWatch(Cancellation &cancel) : m_cancel(cancel)
{
    if (SigintIgnored() || !m_stop.Valid())
        return;
    const sigset_t sigint = JustSigint();
    if (::pthread_sigmask(SIG_BLOCK, &sigint, &m_previousMask) != 0)
        return;
    m_signals.Reset(::signalfd(-1, &sigint, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!m_signals) {
        ::pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
        return;
    }
    try {
        m_thread = std::thread(&InterruptWatch::Watch, this);
    } catch (const std::system_error &) {
        // No thread to watch with: Ctrl+C ends the program as it always would.
        m_signals.Reset();
        ::pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
    }
}

InterruptWatch::~InterruptWatch()
{
    if (!m_thread.joinable())
        return;
    m_stop.Signal();
    m_thread.join();
    m_signals.Reset();
    ::pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

void InterruptWatch::Watch()
{
    pollfd waits[2] = {{m_signals.Get(), POLLIN, 0}, {m_stop.Fd(), POLLIN, 0}};
    while (platform::posix::PollUntil(waits, platform::posix::kNoDeadline).error == 0 && waits[1].revents == 0) {
        signalfd_siginfo info{};
        if (platform::posix::RetryOnInterrupt([&] { return ::read(m_signals.Get(), &info, sizeof info); }) <= 0)
            continue;
        m_cancel.Cancel();
        // This thread alone takes SIGINT from now on, and its default action ends the program:
        // the second Ctrl+C of a user who will not wait.
        const sigset_t sigint = JustSigint();
        ::pthread_sigmask(SIG_UNBLOCK, &sigint, nullptr);
        waits[0].fd = -1;
    }
}

} // namespace printer::cli
