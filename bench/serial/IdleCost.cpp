/*
 * Measures what the process costs in CPU time and messages while the serial port sits idle in a
 * chosen state. MeasureIdle sets up a window and, except for the floor, a pseudo-terminal and an
 * open port, drives them into the state, then lets Measure pump messages for the period. The
 * window carries a pointer to the Handler on MeasureIdle's stack; OnMessage counts there, and both
 * the waiting conditions and Measure read those counts.
 */
#include "IdleCost.h"

#include "Brandel.h"
#include "PtyPair.h"
#include "StreamingPrinter.h"
#include "WakeEvent.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// This clock adds up all threads of the process, so work on a library thread counts as well as
// work on the caller's.
std::chrono::duration<double, std::milli> ProcessCpuTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

struct Handler {
    int messages = 0;
    bool reads = false;
    std::string received;
};

LRESULT OnMessage(HWND window, unsigned int msg, WPARAM, LPARAM)
{
    auto *handler = static_cast<Handler *>(GetWindowUserData(window));
    if (msg != WM_SERIAL_RECEIVED) {
        return 0;
    }
    ++handler->messages;
    char buffer[4096];
    int n = 0;
    // With `reads` off the test stops before the call, so the bytes stay in the library. With it
    // on, the loop goes on until nothing is left, so more than 4096 bytes come out in several
    // pieces.
    while (handler->reads && (n = DLLfunc_Serial_ReadData(buffer, sizeof buffer)) > 0) {
        handler->received.append(buffer, static_cast<std::size_t>(n));
    }
    return 0;
}

// A window on this thread; `Pump` handles its messages until a deadline or a condition.
class Window {
public:
    explicit Window(Handler &handler) : m_handle(CreateMessageWindow(OnMessage, &handler)) {}
    ~Window() { DestroyWindow(m_handle); }
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    HWND Handle() const { return m_handle; }

    // The condition is tested before the time, so one that already holds gives true even past the
    // deadline.
    template <class Done> bool PumpUntil(Clock::time_point deadline, Done done) const
    {
        while (!done()) {
            // Rounded up: 0.4 ms left becomes 1, where cutting off would give 0 and end the wait
            // too early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                return false;
            }
            pollfd in{MessageWindowFd(m_handle), POLLIN, 0};
            if (::poll(&in, 1, static_cast<int>(left)) == 1) {
                DispatchWindowMessages(m_handle);
            }
        }
        return true;
    }

private:
    HWND m_handle;
};

// The port open through the library, closed at the end.
class OpenPort {
public:
    OpenPort(const PtyPair &pty, HWND window)
        : m_open(DLLfunc_Serial_OPEN(window, pty.PortName().c_str(), 115200, 8) == 1)
    {
    }
    // Runs after a failed open too.
    ~OpenPort() { DLLfunc_Serial_Close(); }
    OpenPort(const OpenPort &) = delete;
    OpenPort &operator=(const OpenPort &) = delete;

    bool IsOpen() const { return m_open; }

private:
    bool m_open;
};

IdleSample Measure(const Window &window, const Handler &handler, std::chrono::milliseconds period)
{
    const int messagesBefore = handler.messages;
    const auto cpuBefore = ProcessCpuTime();
    const auto start = Clock::now();
    // The condition never holds, so this lasts the whole period. The division below uses the time
    // really taken: 3 ms of CPU and 4 messages in 2 s give 1.5 and 2.
    window.PumpUntil(start + period, [] { return false; });
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    const auto cpu = ProcessCpuTime() - cpuBefore;
    return {cpu.count() / elapsed.count(), (handler.messages - messagesBefore) / elapsed.count()};
}

// The printer stops getting rid of bytes: nothing more went out for a while.
void WaitUntilHeldBack(const StreamingPrinter &printer)
{
    std::size_t last = 0;
    for (int still = 0; still < 5;) {
        std::this_thread::sleep_for(20ms);
        const std::size_t now = printer.Sent();
        // Five unchanged readings in a row, about 100 ms, count as held back. Zero does not count,
        // or a printer that has not begun yet would pass for a stopped one.
        still = now == last && now > 0 ? still + 1 : 0;
        last = now;
    }
}

} // namespace

std::optional<IdleSample> MeasureIdle(IdleState state, std::chrono::milliseconds period)
{
    Handler handler;
    // Built before the port, so on return the port closes first, and the window still exists while
    // it does.
    const Window window(handler);
    if (state == IdleState::Floor) {
        return Measure(window, handler, period);
    }
    PtyPair pty("COM3");
    const OpenPort port(pty, state == IdleState::FullQueue ? nullptr : window.Handle());
    if (!port.IsOpen()) {
        return std::nullopt;
    }
    // What an earlier state left unread is handed out after this open: away with it.
    char stale[4096];
    // Must come before anything is sent: a leftover byte in front of "last" would keep the HungUp
    // comparison from ever matching.
    while (DLLfunc_Serial_ReadData(stale, sizeof stale) > 0) {
    }
    const auto deadline = Clock::now() + 5s;
    switch (state) {
    case IdleState::UnreadBytes: {
        pty.Send("unread");
        // The first message proves that the bytes arrived. It falls before the measurement and is
        // not counted in it.
        if (!window.PumpUntil(deadline, [&] { return handler.messages > 0; })) {
            return std::nullopt;
        }
        return Measure(window, handler, period);
    }
    case IdleState::FullQueue: {
        const std::string stream(256 * 1024, 'x');
        const StreamingPrinter printer(pty.PrinterFd(), stream);
        WaitUntilHeldBack(printer);
        // If the whole stream went out, the queue never filled and the state was not reached.
        if (printer.Sent() >= stream.size()) {
            return std::nullopt;
        }
        return Measure(window, handler, period);
    }
    case IdleState::HungUp: {
        // Set before sending, so that the first message already finds a handler that reads.
        handler.reads = true;
        pty.Send("last");
        // Compares the collected text, as the bytes may come in pieces, such as "la" and then
        // "st".
        if (!window.PumpUntil(deadline, [&] { return handler.received == "last"; })) {
            return std::nullopt;
        }
        pty.HangUp();
        return Measure(window, handler, period);
    }
    case IdleState::Floor:
        break;
    }
    return std::nullopt;
}
