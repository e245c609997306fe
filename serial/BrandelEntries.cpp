// The five entries of libBrandel.so.
#include "Brandel.h"

#include "CCtrlPortDLL.h"
#include "CPorts.h"
#include "OpenSettings.h"
#include "PortWatch.h"

#include <memory>
#include <mutex>
#include <string_view>

namespace {

// Callers are asked for one call at a time, but one that calls from several
// threads must not tear the instance or the queues apart: every entry holds
// this lock for its whole run, except a write's wait for the printer, which
// runs outside it (writes take turns on the port's own lock) so that a read or
// a close never waits behind a printer that stopped reading. No entry waits
// for a window's handler under it (a close leaves a watch thread that is
// sending to be joined later), so a handler may call any entry while another
// thread waits here.
std::mutex g_entryLock;
CPorts g_Ports;
// Declared after g_Ports, so it is destroyed first.
std::unique_ptr<CCtrlPortDLL> g_pCtrlPort;
// What an instance's queue still held at its close: a read had taken it from the receive queue
// but not handed it all out. The next instance whose port opens hands it out first.
MyQueue g_handedOver;

// The steps both open entries share; `storeSettings` fills in the line settings.
template <typename StoreSettings> int OpenPort(HWND hNotifyWnd, const char *portName, StoreSettings storeSettings)
{
    if (g_pCtrlPort) {
        return 0;
    }
    g_pCtrlPort = std::make_unique<CCtrlPortDLL>(hNotifyWnd);
    g_Ports.m_strPort.clear();
    const std::string_view name = portName != nullptr ? portName : "";
    // Case matters here, before Open changes the name to capitals.
    if (!name.starts_with(kComPrefix)) {
        return 0;
    }
    g_Ports.m_strPort = name;
    storeSettings();
    // The window is in place before the watch thread starts: bytes that arrive
    // at once must not go out without a message, the caller would never read them.
    g_Ports.m_hNotifyWnd = g_pCtrlPort->m_hNotifyWnd;
    if (g_Ports.Open() == 0) {
        g_Ports.m_hNotifyWnd = nullptr;
        return 0;
    }
    // Older than anything the receive queue holds, and the new instance's queue is empty.
    static_cast<void>(g_handedOver.MoveTo(g_pCtrlPort->m_DeliverQueue));
    g_Ports.m_deliverHeld = g_pCtrlPort->m_DeliverQueue.Held();
    return 1;
}

} // namespace

extern "C" {

int DLLfunc_COM_OPEN(HWND hNotifyWnd, const char *portName, const ComPortSettings *settings)
{
    try {
        // No record counts as nothing selected: the open fails.
        const ComPortSettings given = settings != nullptr ? *settings : ComPortSettings{-1, -1, -1, -1, -1};
        const std::lock_guard guard(g_entryLock);
        return OpenPort(hNotifyWnd, portName, [&] { StoreComPortSettings(g_Ports, given); });
    } catch (...) {
        return 0;
    }
}

int DLLfunc_Serial_OPEN(HWND hNotifyWnd, const char *portName, int baudRate, int dataBits)
{
    try {
        const std::lock_guard guard(g_entryLock);
        return OpenPort(hNotifyWnd, portName, [&] { StoreSerialSettings(g_Ports, baudRate, dataBits); });
    } catch (...) {
        return 0;
    }
}

int DLLfunc_Serial_WriteData(const char *data, unsigned int length)
{
    try {
        std::shared_ptr<PortWatch> watch;
        {
            const std::lock_guard guard(g_entryLock);
            if (!g_pCtrlPort) {
                return -1;
            }
            if (!g_Ports.m_strPort.starts_with(kComPrefix)) {
                return 0;
            }
            watch = g_Ports.Watch();
        }
        return CPorts::Write(watch, data, length) != 0 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int DLLfunc_Serial_ReadData(char *buffer, unsigned int maxLength)
{
    try {
        const std::lock_guard guard(g_entryLock);
        if (!g_pCtrlPort) {
            return -1;
        }
        MyQueue &deliver = g_pCtrlPort->m_DeliverQueue;
        // When m_DeliverQueue is full the rest waits in m_RxQueue.
        if (g_Ports.m_RxQueue.MoveTo(deliver) != 0) {
            g_Ports.RoomMade();
        }
        const std::size_t taken = buffer != nullptr ? deliver.Take(buffer, maxLength) : 0;
        g_Ports.m_deliverHeld = deliver.Held();
        return static_cast<int>(taken);
    } catch (...) {
        return 0;
    }
}

int DLLfunc_Serial_SetHandshake(int rtsCts)
{
    try {
        const std::lock_guard guard(g_entryLock);
        if (!g_pCtrlPort) {
            return -1;
        }
        return g_Ports.SetHandshake(rtsCts != 0);
    } catch (...) {
        return 0;
    }
}

void DLLfunc_Serial_Close(void)
{
    try {
        const std::lock_guard guard(g_entryLock);
        if (!g_pCtrlPort) {
            return;
        }
        g_Ports.Close();
        static_cast<void>(g_pCtrlPort->m_DeliverQueue.MoveTo(g_handedOver));
        g_pCtrlPort.reset();
        g_Ports.m_deliverHeld = 0;
    } catch (...) {
        // Nothing to report through this entry.
    }
}

} // extern "C"
