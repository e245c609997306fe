#pragma once

#include "SerialDevice.h"
#include "WakeEvent.h"

#include <atomic>
#include <mutex>

// What one open of the port shares with its watch thread. The thread holds the
// lock whenever it touches the device or the receive queue and drops it to
// wait and to notify, so a close never waits for a window's handler.
struct PortWatch {
    explicit PortWatch(platform::SerialDevice device) : m_hPort(std::move(device)) {}

    std::mutex lock;
    bool stop = false;              // guarded by lock; set once by the close
    bool sending = false;           // guarded by lock; the thread waits on a window's handler
    platform::SerialDevice m_hPort; // closed by the close under lock; the thread uses it under lock
    const platform::WakeEvent wake; // signalled by the close and by a read that made room
    // The receive queue was full: the thread left the rest in the driver and
    // waits for a read to make room.
    std::atomic<bool> rxBlocked{false};
};
