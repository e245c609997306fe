/*
 * Plays the printers for tests of the network code: a socket on a loopback address receives what
 * the command sends, while a worker thread stores each datagram and passes it to a handler.
 * Answers leave through a new socket for each send, so they can carry any loopback source address.
 * A test gives Constants() to the command, calls Start() before running it and Finish() before
 * reading the result, because only the join makes the stored datagrams available without a lock.
 * The free functions build replies and pick an unused port.
 */
#include "LoopbackPeer.h"

#include "DiscoveryPacket.h"

#include <stdexcept>

namespace lomex::test {

// Binding to port 0 lets the system choose the receiving port, which Constants() reads back later.
// The listening port is only picked here and not held, since the command under test has to bind it
// itself.
LoopbackPeer::LoopbackPeer(Ipv4Bytes address) : m_address(address), m_listenPort(FreeUdpPort())
{
    if (m_socket.Open() != 0 || m_socket.Bind(address, 0) != 0) {
        throw std::runtime_error("loopback peer: cannot bind");
    }
}

// Destroying a joinable std::thread ends the program, and the thread uses this object's members,
// so it is joined first, also when a test never called Finish().
LoopbackPeer::~LoopbackPeer()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

DiscoveryConstants LoopbackPeer::Constants(std::chrono::milliseconds receiveTimeout) const
{
    DiscoveryConstants constants;
    constants.destination = m_address;
    constants.destinationPort = m_socket.LocalPort();
    constants.listenPort = m_listenPort;
    constants.receiveTimeout = receiveTimeout;
    return constants;
}

void LoopbackPeer::Start(Handler handler, std::size_t expected, std::chrono::milliseconds idle)
{
    // Set before the thread starts, so that the first Receive is already bounded. Without a
    // timeout, a peer that hears nothing would keep Finish() waiting.
    m_socket.SetReceiveTimeout(idle);
    m_thread = std::thread([this, handler = std::move(handler), expected] {
        DiscoveryPacket buffer;
        while (m_received.size() < expected) {
            const ReceiveResult result = m_socket.Receive(buffer.bytes);
            if (result.status != ReceiveStatus::Datagram) {
                return;
            }
            // The copy is clamped to the buffer, so a reported length above its size cannot read
            // past the end.
            m_received.push_back({{buffer.bytes.begin(),
                                   buffer.bytes.begin() +
                                       static_cast<std::ptrdiff_t>(std::min(result.datagram.length, buffer.size()))}});
            if (handler) {
                handler(*this, m_received.back());
            }
        }
    });
}

std::vector<LoopbackPeer::Received> LoopbackPeer::Finish()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
    return m_received;
}

void LoopbackPeer::SendFrom(const Ipv4Bytes &source, const std::vector<std::uint8_t> &bytes)
{
    UdpSocket sender;
    if (sender.Open() != 0 || sender.Bind(source, 0) != 0 ||
        sender.SendTo(bytes, Ipv4Bytes{127, 0, 0, 1}, m_listenPort) != 0) {
        throw std::runtime_error("loopback peer: cannot send");
    }
}

std::uint16_t FreeUdpPort()
{
    UdpSocket probe;
    if (probe.Open() != 0 || probe.BindAny(0) != 0) {
        throw std::runtime_error("no free UDP port");
    }
    return probe.LocalPort();
}

std::vector<std::uint8_t> ReplyBytes(std::uint16_t port, std::uint8_t lastIpOctet, int printer)
{
    PrinterNetSettings settings;
    settings.ip = {192, 168, 0, lastIpOctet};
    settings.subnet = {255, 255, 255, 0};
    settings.gateway = {192, 168, 0, 1};
    settings.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, lastIpOctet};
    // The number is split over the last two bytes, so more than 256 printers still differ: printer
    // 295 ends in 0x01, 0x27. The leading 0x02 keeps these MACs apart from the default ones.
    if (printer >= 0) {
        settings.mac = {
            0x02, 0x1A, 0x2B, 0x3C, static_cast<std::uint8_t>(printer >> 8), static_cast<std::uint8_t>(printer)};
    }
    settings.port = port;
    return ReplyOf(settings);
}

std::vector<std::uint8_t> ReplyOf(const PrinterNetSettings &settings)
{
    // A reply has the layout of a set request, so only the command byte needs replacing.
    DiscoveryPacket packet = MakeSetRequest(settings, SetRequestChannel::Network);
    packet.bytes[packet_offset::kCommand] = kTestReplyCommand;
    return {packet.bytes.begin(), packet.bytes.end()};
}

} // namespace lomex::test
