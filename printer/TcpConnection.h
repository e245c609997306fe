#pragma once

#include "Connection.h"
#include "PartlySent.h"
#include "PortSpec.h"
#include "UniqueFd.h"

#include <cstdint>

namespace printer {

// A printer's raw TCP port (9100 on most): the printer reads commands from the stream and
// writes its answers into it.
class TcpConnection final : public Connection {
public:
    // Resolves the host and connects to the first address that answers by `deadline`. `cancel`
    // (may be null) is the connection's Cancellation from the start, so the connect watches it.
    TcpConnection(const TcpPortSpec &spec, Deadline deadline, const Cancellation *cancel = nullptr);

    void Send(std::span<const std::uint8_t> bytes, Deadline deadline) override;
    std::size_t Receive(std::span<std::uint8_t> buffer, Deadline deadline) override;
    void Discard() override;
    std::string Describe() const override { return m_description; }

private:
    // Waits for `events` until `deadline`: false when the deadline came first. OperationCancelled
    // once cancelled; ConnectionError "<doing> failed" when the wait itself failed.
    bool Await(short events, Deadline deadline, const char *doing);
    // What the printer took of a block of `total` bytes of which `sent` went into the socket.
    SentPart PartSent(std::size_t total, std::size_t sent) const;

    platform::posix::UniqueFd m_socket;
    std::string m_description;
    std::uint64_t m_handedOver = 0;          // bytes send() took since the connect
    std::uint64_t m_acknowledgedAtStart = 0; // the printer's acknowledgement count then
};

} // namespace printer
