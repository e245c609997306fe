// Window handles for the serial library's callers: a handle names a window by
// number in a registry, so a stale or made-up handle is looked up, never
// dereferenced. A window ends with the thread that created it.
#include "MsgWindow.h"
#include "MsgWindowInternal.h"

#include "WakeEvent.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// Names the calling thread for the life of the process. std::thread::id is no
// good for this: the system gives an ended thread's id to a later thread,
// which would then pass for the owner of the ended thread's windows.
std::uint64_t CurrentThread()
{
    static std::atomic<std::uint64_t> next{0};
    thread_local const std::uint64_t token = ++next;
    return token;
}

// A message another thread is waiting on; it lives on that sender's stack.
struct PendingMessage {
    unsigned int msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
};

struct Window {
    Window(WNDPROC p, void *data) : proc(p), userData(data) {}

    const WNDPROC proc;
    void *const userData;
    const std::uint64_t owner = CurrentThread();
    const platform::WakeEvent wake; // readable while `waiting` is not empty

    std::mutex lock;
    std::condition_variable handled;
    std::deque<PendingMessage *> waiting; // guarded by lock
    bool destroyed = false;               // guarded by lock

    bool OwnedByCaller() const { return owner == CurrentThread(); }
};

class Registry {
public:
    HWND Add(std::shared_ptr<Window> window)
    {
        std::lock_guard guard(m_lock);
        m_nextId += kIdStep;
        m_windows.emplace(m_nextId, std::move(window));
        return reinterpret_cast<HWND>(m_nextId);
    }

    std::shared_ptr<Window> Find(HWND handle) const
    {
        std::lock_guard guard(m_lock);
        const auto it = m_windows.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == m_windows.end() ? nullptr : it->second;
    }

    void Remove(HWND handle)
    {
        std::lock_guard guard(m_lock);
        m_windows.erase(reinterpret_cast<std::uintptr_t>(handle));
    }

    // Removes every window of `owner`, handing each to `retire` first.
    template <typename Retire> void RemoveOwnedBy(std::uint64_t owner, Retire retire)
    {
        std::lock_guard guard(m_lock);
        std::erase_if(m_windows, [&](const auto &entry) {
            if (entry.second->owner != owner) {
                return false;
            }
            retire(*entry.second);
            return true;
        });
    }

private:
    // Numbers start far from small integers that callers pass by mistake.
    static constexpr std::uintptr_t kIdStep = 16;
    mutable std::mutex m_lock;
    std::uintptr_t m_nextId = 0x10000;
    std::unordered_map<std::uintptr_t, std::shared_ptr<Window>> m_windows;
};

// Never destroyed: a thread still sending at process exit must not meet a dead registry.
Registry &Windows()
{
    static Registry *const registry = new Registry;
    return *registry;
}

// After removal from the registry: senders still waiting get 0.
void Retire(Window &window)
{
    {
        std::lock_guard guard(window.lock);
        window.destroyed = true;
        for (PendingMessage *message : window.waiting) {
            message->result = 0;
            message->done = true;
        }
        window.waiting.clear();
    }
    window.handled.notify_all();
}

// Destroys the windows of a thread as it ends: nobody could handle their
// messages any more, and a sender would wait forever.
class WindowsOfThisThread {
public:
    ~WindowsOfThisThread()
    {
        try {
            Windows().RemoveOwnedBy(m_owner, Retire);
        } catch (...) {
            // A lock that fails at thread exit: nothing better to do.
        }
    }

private:
    const std::uint64_t m_owner = CurrentThread();
};

void EndWindowsWithThisThread()
{
    thread_local const WindowsOfThisThread windows;
    static_cast<void>(windows);
}

void Finish(Window &window, PendingMessage &message, LRESULT result)
{
    {
        std::lock_guard guard(window.lock);
        message.result = result;
        message.done = true;
    }
    window.handled.notify_all();
}

} // namespace

extern "C" {

HWND CreateMessageWindow(WNDPROC proc, void *userData)
{
    try {
        if (proc == nullptr) {
            return nullptr;
        }
        auto window = std::make_shared<Window>(proc, userData);
        if (!window->wake.Valid()) {
            return nullptr;
        }
        EndWindowsWithThisThread();
        return Windows().Add(std::move(window));
    } catch (...) {
        return nullptr;
    }
}

void *GetWindowUserData(HWND handle)
{
    try {
        const auto window = Windows().Find(handle);
        return window ? window->userData : nullptr;
    } catch (...) {
        return nullptr;
    }
}

int MessageWindowFd(HWND handle)
{
    try {
        const auto window = Windows().Find(handle);
        return window ? window->wake.Fd() : -1;
    } catch (...) {
        return -1;
    }
}

int DispatchWindowMessages(HWND handle)
{
    try {
        const auto window = Windows().Find(handle);
        if (!window || !window->OwnedByCaller()) {
            return 0;
        }
        int count = 0;
        for (;;) {
            PendingMessage *message = nullptr;
            {
                std::lock_guard guard(window->lock);
                if (window->destroyed) {
                    return count;
                }
                if (window->waiting.empty()) {
                    // Cleared under the lock that senders signal under, so the
                    // descriptor never reads empty while a message waits.
                    window->wake.Clear();
                    return count;
                }
                message = window->waiting.front();
                window->waiting.pop_front();
            }
            LRESULT result = 0;
            try {
                result = window->proc(handle, message->msg, message->wParam, message->lParam);
            } catch (...) {
                // The procedure's exception must not leave the sender waiting forever.
            }
            Finish(*window, *message, result);
            ++count;
        }
    } catch (...) {
        return 0;
    }
}

LRESULT SendMessageA(HWND handle, unsigned int msg, WPARAM wParam, LPARAM lParam)
{
    try {
        const auto window = Windows().Find(handle);
        if (!window) {
            return 0;
        }
        if (window->OwnedByCaller()) {
            return window->proc(handle, msg, wParam, lParam);
        }
        PendingMessage message{msg, wParam, lParam};
        std::unique_lock guard(window->lock);
        if (window->destroyed) {
            return 0;
        }
        window->waiting.push_back(&message);
        window->wake.Signal();
        window->handled.wait(guard, [&] { return message.done; });
        return message.result;
    } catch (...) {
        return 0;
    }
}

int IsWindow(HWND handle)
{
    try {
        return Windows().Find(handle) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int DestroyWindow(HWND handle)
{
    try {
        const auto window = Windows().Find(handle);
        if (!window || !window->OwnedByCaller()) {
            return 0;
        }
        Windows().Remove(handle);
        Retire(*window);
        return 1;
    } catch (...) {
        return 0;
    }
}

// Same functions, the names our own libraries call (MsgWindowInternal.h).
MSGWINDOW_API LRESULT MsgWindowSendMessage(HWND, unsigned int, WPARAM, LPARAM) __attribute__((alias("SendMessageA")));
MSGWINDOW_API int MsgWindowIsWindow(HWND) __attribute__((alias("IsWindow")));
MSGWINDOW_API int MsgWindowDestroy(HWND) __attribute__((alias("DestroyWindow")));

} // extern "C"
