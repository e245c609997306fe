#pragma once

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace platform::posix::test {

// Interrupts one thread with SIGUSR1 every `period` until destroyed. The
// handler is installed without SA_RESTART, so a blocking system call in that
// thread ends with EINTR instead of being restarted by the kernel.
class SignalStorm {
public:
    explicit SignalStorm(std::chrono::milliseconds period, pthread_t target = ::pthread_self())
    {
        struct sigaction action {};
        action.sa_handler = [](int) { s_delivered.fetch_add(1, std::memory_order_relaxed); };
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART
        ::sigaction(SIGUSR1, &action, &m_previous);
        m_sender = std::thread([this, period, target] {
            while (!m_stop.load()) {
                ::pthread_kill(target, SIGUSR1);
                std::this_thread::sleep_for(period);
            }
        });
    }
    ~SignalStorm()
    {
        m_stop = true;
        m_sender.join();
        ::sigaction(SIGUSR1, &m_previous, nullptr);
    }
    SignalStorm(const SignalStorm &) = delete;
    SignalStorm &operator=(const SignalStorm &) = delete;

    static int Delivered() { return s_delivered.load(); }

private:
    static inline std::atomic<int> s_delivered{0};
    struct sigaction m_previous {};
    std::atomic<bool> m_stop{false};
    std::thread m_sender;
};

} // namespace platform::posix::test
