#pragma once
// Writes through libNabrel.so on a thread of their own. The library's write waits up to its own
// stall limit (5 s) for a printer that takes nothing, holding the library meanwhile, and nothing
// ends that wait early; here the caller waits for it only until its deadline or a Cancel.

#include "Connection.h"
#include "WakeEvent.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace printer {

class UsbWriteThread {
public:
    UsbWriteThread();
    // Waits for the write in flight, which ends within the library's stall limit.
    ~UsbWriteThread();
    UsbWriteThread(const UsbWriteThread &) = delete;
    UsbWriteThread &operator=(const UsbWriteThread &) = delete;

    // Starts writing a copy of `bytes`; only once Await said the last write ended.
    void Start(std::span<const std::uint8_t> bytes);

    enum class Outcome {
        Written,   // the last write went out whole (also when nothing was ever written)
        Failed,    // the library gave up on it
        Running,   // still going at the deadline
        Cancelled, // still going when `cancel` was cancelled
        WaitFailed // poll() failed
    };
    // Waits for the write in flight, if any, to end.
    Outcome Await(Deadline deadline, const Cancellation *cancel);

private:
    void Run();

    const platform::WakeEvent m_ended; // readable once a write ended
    std::mutex m_lock;
    std::condition_variable m_started;
    std::vector<std::uint8_t> m_bytes; // the write's; the thread's alone while m_busy
    bool m_busy = false;               // guarded by m_lock
    bool m_written = true;             // guarded by m_lock
    bool m_stop = false;               // guarded by m_lock
    std::thread m_thread;              // last: started once the rest is there
};

} // namespace printer
