#include "PortWatchThread.h"

#include "Brandel.h"
#include "CPorts.h"
#include "PortWatch.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace {

struct Drained {
    std::size_t stored = 0;
    bool hungUp = false;
};

// Moves what the driver holds into the queue, batch by batch. A full queue
// leaves the rest in the driver (where the kernel's buffer and, under the
// hardware handshake, RTS hold the printer back) instead of losing a batch.
Drained Drain(MyQueue &rx, PortWatch &watch, std::array<char, kReceiveBatch> &batch, bool deviceEvent)
{
    Drained result;
    for (;;) {
        if (rx.Free() == 0) {
            // Read-modify-writes only, on both sides: the read that made room either
            // finds the flag set and wakes us, or its exchange came first and we
            // see the room it made.
            static_cast<void>(watch.rxBlocked.exchange(true));
            if (rx.Free() == 0) {
                return result;
            }
            static_cast<void>(watch.rxBlocked.exchange(false));
        }
        const std::size_t limit = std::min(rx.Free(), batch.size());
        auto read = watch.m_hPort.ReadAvailable(batch.data(), limit);
        if (read.count == 0 && !read.hungUp && result.stored == 0 && deviceEvent) {
            read = watch.m_hPort.ProbeHangUp(batch.data(), limit);
        }
        if (read.count == 0) {
            result.hungUp = read.hungUp;
            return result;
        }
        rx.Store(batch.data(), read.count);
        result.stored += read.count;
    }
}

} // namespace

int PortWatchThread(CPorts &port, std::shared_ptr<PortWatch> watch)
{
    std::array<char, kReceiveBatch> batch{};
    bool hungUp = false;
    std::unique_lock guard(watch->lock);
    while (!watch->stop) {
        const bool blocked = watch->rxBlocked.load();
        // A device that hung up or a full queue is left out of the wait, or poll
        // would report it at once, again and again.
        const int deviceFd = hungUp || blocked ? -1 : watch->m_hPort.Fd();
        std::array<pollfd, 2> fds{{{watch->wake.Fd(), POLLIN, 0}, {deviceFd, POLLIN, 0}}};
        guard.unlock();
        const int ready = ::poll(fds.data(), fds.size(), -1);
        const int error = errno;
        guard.lock();
        if (watch->stop) {
            break;
        }
        if (ready < 0) {
            if (error == EINTR || error == EAGAIN) {
                continue;
            }
            break;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            watch->wake.Clear();
        }
        const bool deviceEvent = fds[1].revents != 0;
        const bool roomMade = blocked && !watch->rxBlocked.load();
        if (hungUp || (!deviceEvent && !roomMade)) {
            continue;
        }
        const Drained drained = Drain(port.m_RxQueue, *watch, batch, deviceEvent);
        hungUp = drained.hungUp;
        // A device that went away reports itself readable; that is no receive event.
        const bool received = drained.stored > 0 || ((fds[1].revents & POLLIN) != 0 && !drained.hungUp);
        const HWND window = port.m_hNotifyWnd.load();
        if (!received || window == nullptr) {
            continue;
        }
        watch->sending = true;
        guard.unlock();
        SendMessageA(window, WM_SERIAL_RECEIVED, 0, 0);
        guard.lock();
        watch->sending = false;
    }
    guard.unlock();
    // Last: the close tells a finished thread by its share of the watch being gone.
    watch.reset();
    return 1;
}
