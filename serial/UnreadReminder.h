#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

// When to send the message again while received bytes wait unread. A caller
// that reads only in its handler and missed some (busy, or read less than was
// there) would otherwise never hear of them: nothing new comes in while the
// queue is full, and the printer stays held back.
class UnreadReminder {
public:
    // After a message: at once when the handler took bytes and left some, after
    // an interval when it took none, so a caller who ignores them costs next to
    // nothing.
    void After(std::size_t unreadBefore, std::size_t unreadAfter)
    {
        if (unreadAfter == 0) {
            m_due = kNever;
        } else if (unreadAfter < unreadBefore) {
            m_due = Clock::now();
        } else {
            m_due = Clock::now() + kInterval;
        }
    }
    void Cancel() { m_due = kNever; }
    bool Due() const { return m_due != kNever && Clock::now() >= m_due; }
    // For poll(): -1 without a reminder.
    int Timeout() const
    {
        if (m_due == kNever) {
            return -1;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_due - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, kInterval.count()));
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::time_point kNever = Clock::time_point::max();
    // Short enough that a caller who missed bytes soon gets them, long enough
    // that reminding one who ignores them costs no measurable time.
    static constexpr std::chrono::milliseconds kInterval{100};
    Clock::time_point m_due = kNever;
};
