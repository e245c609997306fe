#include "CPorts.h"

#include "PortWatch.h"
#include "PortWatchThread.h"
#include "SerialDevicePath.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>

namespace {

int LowByte(int value)
{
    return value & 0xFF;
}

// Port names are UTF-8 here: bytes of multi-byte characters are never ASCII
// letters, so changing ASCII letters alone leaves those characters whole.
void ToUpperAscii(std::string &text)
{
    for (char &c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
}

} // namespace

CPorts::~CPorts()
{
    m_hNotifyWnd = nullptr;
    Close();
    for (RetiredThread &retired : m_retired) {
        bool sending = false;
        if (const auto watch = retired.watch.lock()) {
            std::lock_guard guard(watch->lock);
            sending = watch->sending;
        }
        // A thread still waiting on a handler that nobody runs any more would
        // hold the unload forever; it touches only its own watch when it wakes.
        if (sending) {
            retired.thread.detach();
        } else {
            retired.thread.join();
        }
    }
}

int CPorts::Open()
{
    ToUpperAscii(m_strPort);
    if (!m_strPort.starts_with(kComPrefix)) {
        return 0;
    }
    if (m_nBaudRate == -1 || m_nByteSize == -1 || m_nFlowMode == -1 || m_nParity == -1 || m_bPortOpen.load() != 0) {
        return 0;
    }
    JoinFinishedThreads();
    const std::string path = platform::SerialDevicePath(m_strPort, std::getenv(platform::kDeviceDirVariable));
    if (path.empty()) {
        return 0;
    }
    platform::SerialDevice device = platform::SerialDevice::Open(path);
    const platform::LineSettings settings{m_nBaudRate, LowByte(m_nByteSize), LowByte(m_nParity), LowByte(m_nStopBits),
                                          m_nFlowMode};
    if (!device.IsOpen() || !device.Configure(settings)) {
        return 0;
    }
    // Old bytes received by the driver belong to no one; m_RxQueue keeps what an earlier open
    // received.
    static_cast<void>(device.DiscardInput());
    auto watch = std::make_shared<PortWatch>(std::move(device));
    // Without its wake descriptors the thread or a write could not be stopped: refuse the open.
    if (!watch->wake.Valid() || !watch->writeCancel.Valid()) {
        return 0;
    }
    m_bPortOpen = 1;
    try {
        m_hThread = std::thread(PortWatchThread, std::ref(*this), watch);
    } catch (...) {
        m_bPortOpen = 0;
        return 0;
    }
    m_watch = std::move(watch);
    return 1;
}

unsigned CPorts::Write(const std::shared_ptr<PortWatch> &watch, const char *data, unsigned count)
{
    if (!watch || data == nullptr || count == 0) {
        return 0;
    }
    const std::lock_guard writing(watch->writeLock);
    // The close takes writeLock before closing: an open device here stays open until we return.
    if (!watch->m_hPort.IsOpen()) {
        return 0;
    }
    // 1000 ms per byte of the block, as the device's write time-out.
    return static_cast<unsigned>(
        watch->m_hPort.Write(data, count, std::chrono::milliseconds(1000), watch->writeCancel.Fd()));
}

int CPorts::SetHandshake(bool on)
{
    // The entries' lock keeps the close away; the watch thread only reads.
    return m_watch && m_watch->m_hPort.SetHandshake(on) ? 1 : 0;
}

void CPorts::Close()
{
    if (!m_strPort.starts_with(kComPrefix) || m_bPortOpen.load() != 1) {
        return;
    }
    bool sending = false;
    std::weak_ptr<PortWatch> watch = m_watch;
    if (m_watch) {
        // A write waiting for the printer ends now, with what went out.
        m_watch->writeCancel.Signal();
        const std::lock_guard writing(m_watch->writeLock);
        std::lock_guard guard(m_watch->lock);
        m_watch->stop = true;
        sending = m_watch->sending;
        // Closed here, not by the thread, so the next open finds the device free.
        m_watch->m_hPort.Close();
        m_watch->wake.Signal();
    }
    m_watch.reset();
    m_bPortOpen = 0;
    m_strPort.clear();
    m_hNotifyWnd = nullptr;
    if (m_hThread.joinable()) {
        // A thread inside a handler may be waiting on this very caller: keep it
        // and join it once it has returned.
        if (sending) {
            RetireThread(std::move(watch));
        } else {
            m_hThread.join();
        }
    }
    JoinFinishedThreads();
}

void CPorts::RoomMade()
{
    if (!m_watch) {
        return;
    }
    if (m_watch->rxBlocked.exchange(false)) {
        m_watch->wake.Signal();
    }
}

void CPorts::RetireThread(std::weak_ptr<PortWatch> watch)
{
    try {
        m_retired.reserve(m_retired.size() + 1);
    } catch (...) {
        // No room to remember it: it is stopped and ends by itself.
        m_hThread.detach();
        return;
    }
    m_retired.push_back({std::move(m_hThread), std::move(watch)});
}

void CPorts::JoinFinishedThreads()
{
    std::erase_if(m_retired, [](RetiredThread &retired) {
        if (!retired.watch.expired()) {
            return false;
        }
        retired.thread.join();
        return true;
    });
}
