#pragma once

#include "Brandel.h"

#include <chrono>
#include <functional>
#include <string>

// A notify window owned by the test's thread, counting WM_SERIAL_RECEIVED.
class TestWindow {
public:
    explicit TestWindow(std::function<void()> onReceived = {});
    ~TestWindow();
    TestWindow(const TestWindow &) = delete;
    TestWindow &operator=(const TestWindow &) = delete;

    HWND Handle() const { return m_handle; }
    int Received() const { return m_received; }

    // Handles messages until `done` holds, looking at it after each batch of messages: for what
    // the handlers change. False when `timeout` passed first.
    bool PumpUntil(const std::function<bool()> &done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // As PumpUntil, and looks at `done` every 10 ms besides: for what changes without a message
    // (threads ending, descriptors closing).
    bool PumpAndPollUntil(const std::function<bool()> &done,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    std::function<void()> onReceived;

private:
    bool Pump(const std::function<bool()> &done, std::chrono::milliseconds timeout, int pollMs) const;
    static LRESULT Procedure(HWND window, unsigned int msg, WPARAM, LPARAM);

    HWND m_handle = nullptr;
    int m_received = 0;
};

// Everything DLLfunc_Serial_ReadData hands out right now.
std::string ReadAll();
// Reads by polling, as a caller without a window does, until `count` bytes came
// or `timeout` passed.
std::string PollReads(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Entries of /proc/self/<folder>: "task" for threads, "fd" for descriptors.
int CountEntries(const char *folder);
