#pragma once

#include "PrinterNetSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace printersim {

// Who sent a request: the only place an answer may go.
struct Requester {
    lomex::Ipv4Bytes address{};
    std::uint16_t port = 0;
};

struct Datagram {
    std::array<std::uint8_t, 36> buffer{}; // one byte more than a message, so a longer one shows
    std::size_t length = 0;
    bool truncated = false;
    Requester sender;
};

// The UDP socket of printer-sim: bound to every local address at the listening
// port, answering from the address of the printer that answers.
class SimSocket {
public:
    SimSocket() = default;
    SimSocket(const SimSocket &) = delete;
    SimSocket &operator=(const SimSocket &) = delete;
    SimSocket(SimSocket &&other) noexcept;
    SimSocket &operator=(SimSocket &&other) noexcept;
    ~SimSocket();

    // Shares the port with other simulators on the same host (each receives every broadcast).
    static std::optional<SimSocket> Open(std::uint16_t port, std::string &error);

    int Fd() const { return fd_; }
    std::uint16_t Port() const { return port_; }

    // One waiting datagram, or nothing when none waits (the socket never blocks).
    std::optional<Datagram> Receive(std::string &error);
    // Sends to the requester's address at replyPort, from the given local address.
    bool Answer(const Requester &requester, std::uint16_t replyPort, const lomex::Ipv4Bytes &from,
                std::span<const std::uint8_t> bytes, std::string &error);

private:
    explicit SimSocket(int fd, std::uint16_t port) : fd_(fd), port_(port) {}

    int fd_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace printersim
