#include "PortWatchThread.h"

#include "Brandel.h"
#include "CPorts.h"
#include "MsgWindowInternal.h"
#include "PollUntil.h"
#include "PortWatch.h"
#include "UnreadReminder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>

namespace {

struct Drained {
    std::size_t stored = 0;
    bool hungUp = false;
};

// False when the queue is full; the watch thread then leaves the rest in the
// driver (where the kernel's buffer and, under the hardware handshake, RTS hold
// the printer back) instead of losing a batch, until a read makes room.
bool HasRoom(const MyQueue &rx, PortWatch &watch)
{
    if (rx.Free() != 0) {
        return true;
    }
    // Read-modify-writes only, on both sides: the read that made room either
    // finds the flag set and wakes us, or its exchange came first and we see
    // the room it made.
    static_cast<void>(watch.rxBlocked.exchange(true));
    if (rx.Free() == 0) {
        return false;
    }
    static_cast<void>(watch.rxBlocked.exchange(false));
    return true;
}

// Moves what the driver holds into the queue, at most one batch per read, and
// asks the driver again after each run until it holds nothing: the kernel
// refills a terminal's small buffer while we read, so a burst takes one message
// rather than one per buffer. Bounded by the queue's room. `deviceEvent`: poll
// reported the device, so finding nothing there may mean it went away.
Drained Drain(MyQueue &rx, PortWatch &watch, std::array<char, kReceiveBatch> &batch, bool deviceEvent)
{
    Drained result;
    bool probe = deviceEvent;
    for (;;) {
        const auto waiting = watch.m_hPort.BytesWaiting();
        if (waiting.hungUp) {
            result.hungUp = true;
            return result;
        }
        std::size_t left = waiting.count;
        if (left == 0) {
            if (!probe) {
                return result;
            }
            left = 1; // one read tells a device that went away from a stray wake
        }
        probe = false;
        while (left > 0) {
            if (!HasRoom(rx, watch)) {
                return result;
            }
            const auto read = watch.m_hPort.Read(batch.data(), std::min({left, rx.Free(), batch.size()}));
            if (read.count == 0) {
                result.hungUp = read.hungUp;
                return result;
            }
            rx.Store(batch.data(), read.count);
            result.stored += read.count;
            left -= std::min(left, read.count);
        }
    }
}

} // namespace

int PortWatchThread(CPorts &port, std::shared_ptr<PortWatch> watch)
{
    std::array<char, kReceiveBatch> batch{};
    bool hungUp = false;
    // After a message, bytes that came in while the handler ran are usually
    // there already: look before waiting, which saves a wait per burst.
    bool lookFirst = false;
    UnreadReminder reminder;
    std::unique_lock guard(watch->lock);
    while (!watch->stop) {
        short deviceEvents = 0;
        const bool blocked = watch->rxBlocked.load();
        if (!reminder.Due() && (!lookFirst || hungUp || blocked)) {
            // A device that hung up or a full queue is left out of the wait, or
            // poll would report it at once, again and again.
            const int deviceFd = hungUp || blocked ? -1 : watch->m_hPort.Fd();
            std::array<pollfd, 2> fds{{{watch->wake.Fd(), POLLIN, 0}, {deviceFd, POLLIN, 0}}};
            guard.unlock();
            const int timeout = reminder.Timeout();
            const auto waited = platform::posix::PollUntil(fds, timeout < 0 ? platform::posix::kNoDeadline
                                                                            : platform::posix::Clock::now() +
                                                                                  std::chrono::milliseconds(timeout));
            guard.lock();
            if (watch->stop) {
                break;
            }
            if (waited.error != 0) {
                if (waited.error == EAGAIN) {
                    continue;
                }
                break;
            }
            if ((fds[0].revents & POLLIN) != 0) {
                watch->wake.Clear();
            }
            deviceEvents = fds[1].revents;
            const bool roomMade = blocked && !watch->rxBlocked.load();
            if (!reminder.Due() && (hungUp || (deviceEvents == 0 && !roomMade))) {
                continue;
            }
        }
        lookFirst = false;
        Drained drained;
        if (!hungUp) {
            drained = Drain(port.m_RxQueue, *watch, batch, deviceEvents != 0);
            hungUp = drained.hungUp;
        }
        // A device that went away reports itself readable; that is no receive event.
        const bool received = drained.stored > 0 || ((deviceEvents & POLLIN) != 0 && !drained.hungUp);
        const std::size_t unread = port.Unread();
        bool remind = false;
        if (reminder.Due()) {
            // Spent either way; the message below sets the next one.
            reminder.Cancel();
            remind = unread > 0;
        }
        const HWND window = port.m_hNotifyWnd.load();
        if (!(received || remind) || window == nullptr) {
            continue;
        }
        watch->sending = true;
        guard.unlock();
        MsgWindowSendMessage(window, WM_SERIAL_RECEIVED, 0, 0);
        guard.lock();
        watch->sending = false;
        if (watch->stop) {
            break; // the port may be open again, for another thread
        }
        reminder.After(unread, port.Unread());
        lookFirst = true;
    }
    guard.unlock();
    // Last: the close tells a finished thread by its share of the watch being gone.
    watch.reset();
    return 1;
}
