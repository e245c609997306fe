#pragma once

#include "PrinterNetSettings.h"
#include "UniqueFd.h"

#include <chrono>
#include <cstdint>
#include <span>

namespace lomex {

// The sender of a datagram and its full length; longer than the buffer means
// the datagram was cut short and its tail is lost.
struct DatagramInfo {
    std::size_t length = 0;
    bool truncated = false;
    Ipv4Bytes sender{};
    std::uint16_t senderPort = 0;
    unsigned interfaceIndex = 0; // the interface it arrived on; 0 when not asked for or not known
};

enum class ReceiveStatus : std::uint8_t { Datagram, TimedOut, Failed };

struct ReceiveResult {
    ReceiveStatus status = ReceiveStatus::Failed;
    DatagramInfo datagram{};
    int error = 0;
};

// An IPv4 UDP socket that closes itself. Every call returns 0 or the errno of
// the failing system call, taken at the moment it failed; a socket that could
// not be created makes every later call fail with EBADF.
class UdpSocket {
public:
    // Creates the socket; gives the error of socket() on failure.
    int Open();
    bool IsOpen() const { return static_cast<bool>(m_fd); }
    int Fd() const { return m_fd.Get(); }

    int SetBroadcast();
    int BindAny(std::uint16_t port);
    int Bind(const Ipv4Bytes &address, std::uint16_t port);
    int SetReceiveTimeout(std::chrono::milliseconds timeout);
    // Makes each receive report the interface the datagram arrived on.
    int ReportArrivalInterface();
    // Asks for at least `bytes` of receive buffer, past the administrator's cap
    // where the process may.
    int SetReceiveBuffer(int bytes);
    std::uint16_t LocalPort() const;

    int SendTo(std::span<const std::uint8_t> bytes, const Ipv4Bytes &address, std::uint16_t port);
    // Sends out of one interface, with that interface's address as the source.
    int SendOutOf(std::span<const std::uint8_t> bytes, const Ipv4Bytes &address, std::uint16_t port,
                  unsigned interfaceIndex, const Ipv4Bytes &source);
    // Waits for one datagram (up to the receive time-out); a longer one is
    // reported with its full length and `truncated` set.
    ReceiveResult Receive(std::span<std::uint8_t> buffer);
    // As Receive, but waits only until the deadline (TimedOut after it), whatever the time-out.
    ReceiveResult ReceiveBefore(std::span<std::uint8_t> buffer, std::chrono::steady_clock::time_point deadline);

private:
    ReceiveResult ReceiveWith(std::span<std::uint8_t> buffer, int flags);

    platform::posix::UniqueFd m_fd;
};

} // namespace lomex
