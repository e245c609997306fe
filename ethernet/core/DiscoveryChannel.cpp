/*
 * Opens one sending and one receiving UDP socket and moves discovery messages through them. The
 * constructor works out interfaces and routes before it touches the sockets; it keeps the first
 * fatal reason as the failure sentence, while lesser socket errors only raise notices. Send goes
 * out by the stored routes, and NextDatagram filters what comes in by sender and by interface. A
 * receive error other than a time-out sets the broken flag for good, after which NextDatagram
 * returns nothing at once.
 */
#include "DiscoveryChannel.h"

#include "PortHolder.h"
#include "SettingsText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lomex {
namespace {

// A kernel charges far more than 35 bytes for each queued datagram; this much
// per datagram keeps a burst of every printer answering at once in the queue.
constexpr int kBufferBytesPerDatagram = 4096;
constexpr int kQueuedDatagrams = 1024;
// A cancel is seen within this long.
constexpr std::chrono::milliseconds kCancelCheck{100};

constexpr Ipv4Bytes kLimitedBroadcast{255, 255, 255, 255};

std::string ListenFailure(std::uint16_t port, int error)
{
    std::string text = "Cannot listen for printers on UDP port " + std::to_string(port) + ": ";
    // Only a port in use has a holder to look up. The lookup can find nobody, and the sentence
    // then speaks of another program without a name.
    if (error == EADDRINUSE) {
        const std::optional<std::string> holder = UdpPortHolder(port);
        text += holder ? "the program " + *holder + " uses it" : "another program uses it";
        return text + ". Close that program and try again.";
    }
    return text + std::strerror(error) + ".";
}

std::string NoInterfaceFailure(const std::string &name)
{
    if (!name.empty()) {
        return "The network interface " + name +
               " is not up with an IPv4 address that can broadcast: choose another interface or connect this one.";
    }
    return "No network interface is up with an IPv4 address that can broadcast: connect this PC to the "
           "printers' network and try again.";
}

} // namespace

DiscoveryChannel::DiscoveryChannel(const DiscoveryConstants &constants, SetupReporting reporting, NoticeLog &notices,
                                   const std::atomic<bool> *cancelled)
    : m_constants(constants), m_cancelled(cancelled), m_ownAddresses(OwnIpv4Addresses())
{
    const std::vector<Ipv4Interface> chosen = InterfacesNamed(ListIpv4Interfaces(), constants.interfaceName);
    // Without a name the list stays empty, and IsChosenInterface accepts every index without
    // looking at it.
    if (!constants.interfaceName.empty()) {
        for (const Ipv4Interface &item : chosen) {
            m_chosenInterfaces.push_back(item.index);
        }
    }
    m_routes = BroadcastRoutes(chosen, constants.destination);
    // A fixed destination has no routes by design, so an empty list is a failure for the limited
    // broadcast alone.
    if (constants.destination == kLimitedBroadcast && m_routes.empty()) {
        m_failure = NoInterfaceFailure(constants.interfaceName);
    }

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
    // The bind is tried even after an interface failure, but its error does not replace that
    // earlier sentence.
    if (const int error = m_receiver.BindAny(constants.listenPort); error != 0 && m_failure.empty()) {
        // Without the port no answer can be heard: the command would only pretend to work.
        m_failure = ListenFailure(constants.listenPort, error);
    }
    if (m_receiver.SetReceiveTimeout(constants.receiveTimeout) != 0) {
        notices.Show(TextId::SystemErrorFramework);
    }
    if (m_receiver.IsOpen()) {
        // Best effort: a smaller queue still works, it only risks losing a burst.
        m_receiver.SetReceiveBuffer(kQueuedDatagrams * kBufferBytesPerDatagram);
        m_receiver.ReportArrivalInterface();
    }
}

bool DiscoveryChannel::Send(const DiscoveryPacket &packet)
{
    if (m_constants.destination != kLimitedBroadcast) {
        return m_sender.SendTo(packet.bytes, m_constants.destination, m_constants.destinationPort) == 0;
    }
    bool sent = false;
    for (const BroadcastRoute &route : m_routes) {
        // The send stands left of the || so that it runs for every route. With the operands
        // swapped, the first success would short-circuit the rest and printers on the other
        // networks would hear nothing.
        sent = m_sender.SendOutOf(packet.bytes, m_constants.destination, m_constants.destinationPort,
                                  route.interfaceIndex, route.source) == 0 ||
               sent;
    }
    return sent;
}

std::optional<Reply> DiscoveryChannel::NextDatagram(ChannelClock::time_point deadline)
{
    // The spare byte lets a reader of the reply tell an overlong datagram from one of exactly the
    // message size.
    std::array<std::uint8_t, kDiscoveryPacketSize + 1> buffer{};
    while (!Cancelled() && !m_broken) {
        const auto now = ChannelClock::now();
        if (now >= deadline) {
            return std::nullopt;
        }
        // With a cancel flag the wait is cut into slices: a deadline 250 ms away gives waits of
        // about 100, 100 and 50 ms. Without a flag nothing can interrupt the wait, so it runs to
        // the deadline in one piece.
        const auto slice = m_cancelled != nullptr ? std::min(deadline, now + kCancelCheck) : deadline;
        const ReceiveResult result = m_receiver.ReceiveBefore(buffer, slice);
        if (result.status == ReceiveStatus::TimedOut) {
            // The end of a slice need not be the deadline, so the loop checks the flag and the
            // clock again.
            continue;
        }
        if (result.status != ReceiveStatus::Datagram) {
            m_broken = true;
            return std::nullopt;
        }
        if (IsOwnAddress(result.datagram.sender) || !IsChosenInterface(result.datagram.interfaceIndex)) {
            continue;
        }
        const std::size_t kept = std::min(result.datagram.length, buffer.size());
        Reply reply;
        reply.bytes.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(kept));
        reply.sender = result.datagram.sender;
        return reply;
    }
    return std::nullopt;
}

bool DiscoveryChannel::IsOwnAddress(const Ipv4Bytes &address) const
{
    return std::find(m_ownAddresses.begin(), m_ownAddresses.end(), address) != m_ownAddresses.end();
}

bool DiscoveryChannel::IsChosenInterface(unsigned index) const
{
    return m_constants.interfaceName.empty() ||
           std::find(m_chosenInterfaces.begin(), m_chosenInterfaces.end(), index) != m_chosenInterfaces.end();
}

} // namespace lomex
