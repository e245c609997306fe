/*
 * Runs one blocking library write at a time on its own thread, so the caller can stop waiting
 * without stopping the write. Start copies the bytes and sets m_busy, Run writes them and signals
 * m_ended, and Await polls that event. Start must not be called again until Await has returned
 * Written or Failed.
 */
#include "UsbWriteThread.h"

#include "CancellableWait.h"
#include "Nabrel.h"

#include <poll.h>

#include <system_error>

namespace printer {

UsbWriteThread::UsbWriteThread()
{
    // Checked before the thread exists: throwing with a joinable std::thread member would end the
    // program.
    if (!m_ended.Valid())
        throw std::system_error(EMFILE, std::generic_category(), "no eventfd for the USB writes");
    m_thread = std::thread(&UsbWriteThread::Run, this);
}

UsbWriteThread::~UsbWriteThread()
{
    {
        const std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_started.notify_one();
    m_thread.join();
}

void UsbWriteThread::Start(std::span<const std::uint8_t> bytes)
{
    {
        const std::lock_guard lock(m_lock);
        m_bytes.assign(bytes.begin(), bytes.end());
        m_busy = true;
        // The event is still readable from the last write; left so, Await would spin instead of
        // sleeping.
        m_ended.Clear();
    }
    m_started.notify_one();
}

UsbWriteThread::Outcome UsbWriteThread::Await(Deadline deadline, const Cancellation *cancel)
{
    for (;;) {
        {
            const std::lock_guard lock(m_lock);
            if (!m_busy)
                return m_written ? Outcome::Written : Outcome::Failed;
        }
        switch (WaitUnlessCancelled(m_ended.Fd(), POLLIN, deadline, cancel).end) {
        case CancellableWait::End::Ready:
            break;
        case CancellableWait::End::TimedOut:
            return Outcome::Running;
        case CancellableWait::End::Cancelled:
            return Outcome::Cancelled;
        case CancellableWait::End::Failed:
            return Outcome::WaitFailed;
        }
    }
}

void UsbWriteThread::Run()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_started.wait(lock, [this] { return m_stop || m_busy; });
        // A write handed over is finished first: the caller may have given up on it, not the data.
        if (!m_busy)
            return;
        lock.unlock();
        const bool written = NabrelWrite(m_bytes.data(), static_cast<unsigned int>(m_bytes.size()), 0) != 0;
        lock.lock();
        m_written = written;
        m_busy = false;
        // Signalled under the lock, so a late signal cannot follow the next Start's Clear.
        m_ended.Signal();
    }
}

} // namespace printer
