#pragma once

#include <memory>

class CPorts;
struct PortWatch;

// Size of one read from the driver into the receive queue.
inline constexpr unsigned kReceiveBatch = 2048;

// Waits for received bytes, moves them into port.m_RxQueue and sends
// WM_SERIAL_RECEIVED to port.m_hNotifyWnd, and again while bytes wait unread,
// until the close stops `watch`.
// Touches `port` only while `watch` is not stopped.
int PortWatchThread(CPorts &port, std::shared_ptr<PortWatch> watch);
