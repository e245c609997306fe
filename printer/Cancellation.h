#pragma once
// A Cancel pressed on one thread (a dialog's), seen by the thread talking to the printer: every
// wait of a connection watches it, so an operation ends soon after it, whatever the printer does.

#include "Connection.h"
#include "WakeEvent.h"

#include <atomic>

namespace printer {

class Cancellation {
public:
    // Thread-safe; wakes every wait that watches Fd().
    void Cancel()
    {
        m_cancelled.store(true);
        m_wake.Signal();
    }
    [[nodiscard]] bool IsCancelled() const { return m_cancelled.load(); }
    // Readable once cancelled, for a poll set (-1 when the eventfd could not be made: then only
    // IsCancelled() tells).
    [[nodiscard]] int Fd() const { return m_wake.Valid() ? m_wake.Fd() : -1; }

private:
    std::atomic<bool> m_cancelled{false};
    platform::WakeEvent m_wake;
};

// What Send and Receive throw once the operation was cancelled.
class OperationCancelled : public ConnectionError {
public:
    using ConnectionError::ConnectionError;
};

} // namespace printer
