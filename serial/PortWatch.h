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
    // Writes run outside the entries' lock, one at a time under writeLock, so
    // reads and the close never wait behind a printer that stopped reading.
    // The close signals writeCancel, which ends a waiting write at once, and
    // takes writeLock before it closes the device under the write's feet.
    std::mutex writeLock;
    const platform::WakeEvent writeCancel;
};
