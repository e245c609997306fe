#pragma once
// A byte stream to one printer, whatever the port: what goes out and what comes back, each with
// a deadline. A failure throws ConnectionError with a line for people.

#include "PollUntil.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace printer {

using platform::posix::Deadline;

class ConnectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Cancellation;

class Connection {
public:
    virtual ~Connection() = default;

    // From now on every Send and Receive ends with OperationCancelled within a moment of `cancel`
    // being cancelled (nullptr: nothing cancels). It must outlive the connection's use.
    void SetCancellation(const Cancellation *cancel) { m_cancel = cancel; }

    // Everything goes out by `deadline`, or ConnectionError.
    virtual void Send(std::span<const std::uint8_t> bytes, Deadline deadline) = 0;
    // Some bytes (at most the buffer's size) as soon as any came; 0 when none came by `deadline`.
    virtual std::size_t Receive(std::span<std::uint8_t> buffer, Deadline deadline) = 0;
    // Drops whatever came unasked (automatic status, answers that came too late).
    virtual void Discard() = 0;
    // What the port is, for messages: "tcp:192.168.0.20:9100".
    virtual std::string Describe() const = 0;

protected:
    const Cancellation *m_cancel = nullptr;
};

} // namespace printer
