#include "DiscoveryChannel.h"

#include <algorithm>

namespace lomex {
namespace {

// A kernel charges far more than 35 bytes for each queued datagram; this much
// per datagram keeps a burst of every printer answering at once in the queue.
constexpr int kBufferBytesPerDatagram = 4096;

} // namespace

DiscoveryChannel::DiscoveryChannel(const DiscoveryConstants &constants, SetupReporting reporting, NoticeLog &notices)
    : m_constants(constants), m_ownAddresses(OwnIpv4Addresses()),
      m_routes(BroadcastRoutes(ListIpv4Interfaces(), constants.destination))
{
    const bool search = reporting == SetupReporting::Search;
    if (m_sender.Open() != 0) {
        notices.Show(search ? TextId::SocketError : TextId::SystemErrorFramework);
    }
    if (m_sender.SetBroadcast() != 0) {
        notices.Show(search ? TextId::CommunicationError : TextId::SystemErrorFramework);
    }
    if (m_receiver.Open() != 0) {
        notices.Show(search ? TextId::CommunicationError : TextId::SystemErrorFramework);
    }
    if (m_receiver.BindAny(constants.listenPort) != 0) {
        notices.Show(TextId::SystemErrorFramework);
    }
    if (m_receiver.SetReceiveTimeout(constants.receiveTimeout) != 0) {
        notices.Show(TextId::SystemErrorFramework);
    }
    if (m_receiver.IsOpen()) {
        // Best effort: a smaller queue still works, it only risks losing a burst.
        m_receiver.SetReceiveBuffer(constants.maxDatagrams * kBufferBytesPerDatagram);
    }
}

bool DiscoveryChannel::Send(const DiscoveryPacket &packet)
{
    if (m_routes.empty()) {
        return m_sender.SendTo(packet.bytes, m_constants.destination, m_constants.destinationPort) == 0;
    }
    bool sent = false;
    for (const BroadcastRoute &route : m_routes) {
        sent = m_sender.SendOutOf(packet.bytes, m_constants.destination, m_constants.destinationPort,
                                  route.interfaceIndex, route.source) == 0 ||
               sent;
    }
    return sent;
}

std::optional<Reply> DiscoveryChannel::NextReply(int &datagramsLeft, Oversize oversize)
{
    DiscoveryPacket buffer;
    while (datagramsLeft > 0) {
        const ReceiveResult result = m_receiver.Receive(buffer.bytes);
        if (result.status != ReceiveStatus::Datagram) {
            return std::nullopt;
        }
        --datagramsLeft;
        if ((result.datagram.truncated && oversize == Oversize::Skip) || IsOwnAddress(result.datagram.sender)) {
            continue;
        }
        const std::size_t kept = std::min(result.datagram.length, buffer.bytes.size());
        Reply reply;
        reply.bytes.assign(buffer.bytes.begin(), buffer.bytes.begin() + static_cast<std::ptrdiff_t>(kept));
        reply.sender = result.datagram.sender;
        return reply;
    }
    return std::nullopt;
}

bool DiscoveryChannel::IsOwnAddress(const Ipv4Bytes &address) const
{
    return std::find(m_ownAddresses.begin(), m_ownAddresses.end(), address) != m_ownAddresses.end();
}

} // namespace lomex
