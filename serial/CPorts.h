#pragma once

#include "MsgWindow.h"
#include "MyQueue.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct PortWatch;

// Every port name starts so, in capitals.
inline constexpr std::string_view kComPrefix = "COM";

// The library's one serial port: the stored line settings, the open device
// with its watch thread, and the receive queue, which outlives every open.
class CPorts {
public:
    CPorts() = default;
    virtual ~CPorts();
    CPorts(const CPorts &) = delete;
    CPorts &operator=(const CPorts &) = delete;

    // 1 when the device is open with the stored settings and the watch thread runs.
    int Open();
    // The current open's share, for a write outside the entries' lock; null while closed.
    std::shared_ptr<PortWatch> Watch() const { return m_watch; }
    // Bytes written to that open; 0 when it is closed meanwhile. Ends within
    // a moment of a close from another thread, with what went out by then.
    static unsigned Write(const std::shared_ptr<PortWatch> &watch, const char *data, unsigned count);
    // RTS/CTS on or off on the open device: 1 when it took it, 0 closed or refused.
    int SetHandshake(bool on);
    // Closes the device at once. Waits for the watch thread only when it is not
    // inside a window's handler, which may be the very caller.
    void Close();
    // A read took bytes from m_RxQueue: wakes a watch thread that waits for room.
    void RoomMade();
    // Received bytes not yet handed out, here and in the instance's queue.
    std::size_t Unread() const { return m_RxQueue.Held() + m_deliverHeld.load(); }

    int m_nStopBits = 0; // 0 one stop bit, 2 two
    std::atomic<HWND> m_hNotifyWnd{nullptr};
    MyQueue m_RxQueue;
    std::atomic<int> m_bPortOpen{0};
    int m_nFlowMode = -1; // 1 hardware handshake; -1 not selected
    int m_nByteSize = -1;
    int m_nParity = -1;
    std::string m_strPort;
    int m_nBaudRate = -1;
    // What the instance's m_DeliverQueue holds, told by every read and by the
    // close, for the watch thread's reminders.
    std::atomic<std::size_t> m_deliverHeld{0};

private:
    // A watch thread that was still inside a handler when its port closed.
    struct RetiredThread {
        std::thread thread;
        std::weak_ptr<PortWatch> watch; // expires as the thread returns
    };

    void RetireThread(std::weak_ptr<PortWatch> watch);
    void JoinFinishedThreads();

    std::shared_ptr<PortWatch> m_watch; // the current open; null while closed
    std::thread m_hThread;              // its watch thread
    std::vector<RetiredThread> m_retired;
};
