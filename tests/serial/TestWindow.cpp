/*
 * Gives tests a message window and ways to wait on it. Pump sleeps in poll on the window's
 * descriptor, dispatches what arrived, and Procedure then counts the message and runs onReceived,
 * whose effects the caller's condition looks at. The free functions below need no window: they
 * empty the library's receive side by reading, or count the process's threads and descriptors.
 */
#include "TestWindow.h"

#include <dirent.h>
#include <poll.h>

#include <algorithm>
#include <string>
#include <thread>

// The window carries a pointer to this object, so the object must stay at its address while the
// window lives. onReceived is declared before m_handle and is therefore set before the window
// exists.
TestWindow::TestWindow(std::function<void()> handler)
    : onReceived(std::move(handler)), m_handle(CreateMessageWindow(Procedure, this))
{
}

TestWindow::~TestWindow()
{
    DestroyWindow(m_handle);
}

LRESULT TestWindow::Procedure(HWND window, unsigned int msg, WPARAM, LPARAM)
{
    auto *self = static_cast<TestWindow *>(GetWindowUserData(window));
    if (msg == WM_SERIAL_RECEIVED) {
        ++self->m_received;
        // Calling an empty std::function throws, and a window made only to count messages has
        // none.
        if (self->onReceived) {
            self->onReceived();
        }
    }
    return 0;
}

bool TestWindow::PumpUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout) const
{
    return Pump(done, timeout, -1);
}

bool TestWindow::PumpAndPollUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout) const
{
    return Pump(done, timeout, 10);
}

bool TestWindow::Pump(const std::function<bool()> &done, std::chrono::milliseconds timeout, int pollMs) const
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    // The condition is checked before the time, so one that already holds succeeds even with a
    // zero timeout, and one that came true during the last wait still counts.
    while (!done()) {
        // Rounded up: with 0.4 ms left, rounding down would give 0 and report a timeout before the
        // deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        // Woken by a message at once; the deadline only ends a wait that failed.
        pollfd in{MessageWindowFd(m_handle), POLLIN, 0};
        const long wait = pollMs < 0 ? left : std::min<long>(left, pollMs);
        // A timeout or an interrupted poll dispatches nothing and goes round again, where the
        // condition and the deadline decide.
        if (::poll(&in, 1, static_cast<int>(wait)) == 1) {
            DispatchWindowMessages(m_handle);
        }
    }
    return true;
}

std::string ReadAll()
{
    std::string all;
    char buffer[8192];
    for (;;) {
        const int n = DLLfunc_Serial_ReadData(buffer, sizeof buffer);
        // A negative result ends the loop like an empty queue does, so the caller cannot tell an
        // error from having no more bytes.
        if (n <= 0) {
            return all;
        }
        all.append(buffer, static_cast<std::size_t>(n));
    }
}

// May return more than count, since each round takes everything there is, and returns fewer when
// the time runs out. Callers that need an exact length must check it.
std::string PollReads(std::size_t count, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string received;
    while (received.size() < count && std::chrono::steady_clock::now() < deadline) {
        const std::string more = ReadAll();
        if (more.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        received += more;
    }
    return received;
}

// Returns -1 when the folder cannot be opened. For "fd" the count includes the descriptor opendir
// itself uses, so compare one count with another rather than with a fixed number.
int CountEntries(const char *folder)
{
    // A sanitizer starts a helper thread with the first thread of the process:
    // let that happen before anything is counted.
    static const bool warmedUp = [] {
        std::thread([] {}).join();
        return true;
    }();
    static_cast<void>(warmedUp);
    const std::string path = std::string("/proc/self/") + folder;
    DIR *dir = ::opendir(path.c_str());
    if (dir == nullptr) {
        return -1;
    }
    int count = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    ::closedir(dir);
    return count;
}
