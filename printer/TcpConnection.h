#pragma once

#include "Connection.h"
#include "PortSpec.h"
#include "UniqueFd.h"

namespace printer {

// A printer's raw TCP port (9100 on most): the printer reads commands from the stream and
// writes its answers into it.
class TcpConnection final : public Connection {
public:
    // Resolves the host and connects to the first address that answers by `deadline`.
    TcpConnection(const TcpPortSpec &spec, Deadline deadline);

    void Send(std::span<const std::uint8_t> bytes, Deadline deadline) override;
    std::size_t Receive(std::span<std::uint8_t> buffer, Deadline deadline) override;
    void Discard() override;
    std::string Describe() const override { return m_description; }

private:
    platform::posix::UniqueFd m_socket;
    std::string m_description;
};

} // namespace printer
