#pragma once

#include "DiscoveryConstants.h"
#include "PrinterNetSettings.h"
#include "UdpSocket.h"

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace lomex::test {

// Plays the printers on 127.0.0.0/8: receives what the search or change sends
// it, and answers from any loopback address to the command's listening port.
class LoopbackPeer {
public:
    struct Received {
        std::vector<std::uint8_t> bytes;
    };
    // Called for each datagram received, in the peer's thread.
    using Handler = std::function<void(LoopbackPeer &peer, const Received &datagram)>;

    explicit LoopbackPeer(Ipv4Bytes address);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer &) = delete;
    LoopbackPeer &operator=(const LoopbackPeer &) = delete;

    // Constants that send to this peer and listen on a free loopback port.
    DiscoveryConstants Constants(std::chrono::milliseconds receiveTimeout = std::chrono::milliseconds(300)) const;

    // Serves until `expected` datagrams have arrived or `idle` passes without one.
    void Start(Handler handler, std::size_t expected, std::chrono::milliseconds idle = std::chrono::seconds(3));
    // Waits for the serving thread and gives what it received.
    std::vector<Received> Finish();

    // Sends `bytes` from `source` (any port) to the command's listening port.
    void SendFrom(const Ipv4Bytes &source, const std::vector<std::uint8_t> &bytes);
    std::uint16_t listenPort() const { return m_listenPort; }

private:
    Ipv4Bytes m_address;
    UdpSocket m_socket;
    std::uint16_t m_listenPort = 0;
    std::vector<Received> m_received;
    std::thread m_thread;
};

// A port nobody on this machine listens on right now.
std::uint16_t FreeUdpPort();
inline constexpr std::uint8_t kTestReplyCommand = 0x01;

// A reply as a printer sends it, with the given port so answers can be told apart; the MAC ends
// in `printer` (the last IP octet when negative), so printers can be told apart.
std::vector<std::uint8_t> ReplyBytes(std::uint16_t port, std::uint8_t lastIpOctet = 10, int printer = -1);
std::vector<std::uint8_t> ReplyOf(const PrinterNetSettings &settings);

} // namespace lomex::test
