#pragma once

#include "Brandel.h"

#include <cstddef>
#include <memory>
#include <string>

// The same work as the floors, through libBrandel.so as a caller uses it: a
// window on this thread whose handler of WM_SERIAL_RECEIVED reads.

// MB/s while the printer side sends `stream` and the handler reads all there
// is at each message; `intact` tells whether every byte came in order.
double LibraryReceive(const std::string &stream, bool &intact, std::size_t &messages);

// The port held open through the library for a series of single bytes.
class LibraryLatency {
public:
    LibraryLatency();
    ~LibraryLatency();
    LibraryLatency(const LibraryLatency &) = delete;
    LibraryLatency &operator=(const LibraryLatency &) = delete;

    // Microseconds from the printer's write of one byte to the handler's
    // message; negative when no message came.
    double Once();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
