#pragma once

#include <memory>
#include <string>

class PtyPair;

// What the machine does without the library, on the same kind of
// pseudo-terminal pair: the floors the library is measured against.

// MB/s of a poll-and-read loop taking 2048 bytes at a time from the terminal
// end while the printer side sends `stream`; `intact` tells whether every byte
// came in order.
double RawReadLoop(const std::string &stream, bool &intact);

// One byte from the printer side to a thread that reads it from the terminal
// end and answers: the round trip across threads that a message from the watch
// thread to the caller's thread stands against.
class RawRoundTrip {
public:
    enum class Answer {
        OverThePty,  // writes the byte back to the printer side
        ByWakeEvent, // signals an eventfd, as a message does: one pty hop, not two
    };

    explicit RawRoundTrip(Answer answer);
    ~RawRoundTrip();
    RawRoundTrip(const RawRoundTrip &) = delete;
    RawRoundTrip &operator=(const RawRoundTrip &) = delete;

    // Microseconds for one round trip; negative when the byte did not come back.
    double Once();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
