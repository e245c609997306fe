#pragma once

#include <chrono>
#include <optional>

// What libBrandel.so costs while nothing is for it to do, against the same process waiting
// for messages without an open port (the floor).

enum class IdleState {
    Floor,       // no port open
    UnreadBytes, // bytes wait unread and the handler takes none: only reminders come
    FullQueue,   // no window and nobody reads: the queue is full, the printer held back
    HungUp,      // the far end went away after its last bytes were read
};

struct IdleSample {
    double cpuMillisPerSecond = 0; // CPU time of the whole process per second of the period
    double messagesPerSecond = 0;  // WM_SERIAL_RECEIVED that reached the handler
};

// Brings the library into `state`, then measures for `period` while this thread waits for
// messages. Empty when the state could not be reached (a message that never came).
std::optional<IdleSample> MeasureIdle(IdleState state, std::chrono::milliseconds period);
