#pragma once

#include "WakeEvent.h"

#include <atomic>
#include <cstddef>
#include <string_view>
#include <thread>

// The printer side of a pseudo-terminal sending a stream as fast as the port takes it, on a
// thread of its own, until all of it went or the object goes (so a test that fails still ends).
class StreamingPrinter {
public:
    // `stream` must outlive the object.
    StreamingPrinter(int fd, std::string_view stream);
    ~StreamingPrinter();
    StreamingPrinter(const StreamingPrinter &) = delete;
    StreamingPrinter &operator=(const StreamingPrinter &) = delete;

    // What the port has taken so far.
    std::size_t Sent() const { return m_sent.load(); }

private:
    void Run(int fd, std::string_view rest);

    const platform::WakeEvent m_stop;
    std::atomic<std::size_t> m_sent{0};
    std::thread m_thread;
};
