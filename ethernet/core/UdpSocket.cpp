/*
 * Wraps a Linux IPv4 UDP socket; its setup and send calls return 0 or an errno. Open must come
 * first, since the others act on the descriptor it stores. Addresses are passed as four bytes in
 * network order, ports as numbers in host order. SendOutOf can name the interface and source
 * address, and both receive calls read through ReceiveWith, which also picks up the arrival
 * interface once ReportArrivalInterface has turned that on.
 */
#include "UdpSocket.h"

#include "PollUntil.h"
#include "RetryOnInterrupt.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace lomex {
namespace {

sockaddr_in ToSockaddr(const Ipv4Bytes &address, std::uint16_t port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    // The four bytes are already in network order, so they are copied, not swapped as the port is.
    std::memcpy(&sa.sin_addr.s_addr, address.data(), address.size());
    return sa;
}

Ipv4Bytes FromInAddr(const in_addr &address)
{
    Ipv4Bytes bytes{};
    std::memcpy(bytes.data(), &address.s_addr, bytes.size());
    return bytes;
}

// 0, or the errno of the call that failed.
template <typename Call> int Retry(Call call)
{
    return platform::posix::RetryOnInterrupt(call) >= 0 ? 0 : errno;
}

// Room for one IP_PKTINFO control message, sent or received.
struct PacketInfoControl {
    alignas(cmsghdr) unsigned char bytes[CMSG_SPACE(sizeof(in_pktinfo))];
};

// The message only points at its arguments, so they must outlive the system call.
msghdr MessageWith(sockaddr_in &address, iovec &iov, PacketInfoControl &control)
{
    msghdr message{};
    message.msg_name = &address;
    message.msg_namelen = sizeof address;
    message.msg_iov = &iov;
    message.msg_iovlen = 1;
    message.msg_control = control.bytes;
    message.msg_controllen = sizeof control.bytes;
    return message;
}

int SetIntOption(int fd, int level, int name, int value)
{
    return Retry([&] { return ::setsockopt(fd, level, name, &value, sizeof value); });
}

} // namespace

int UdpSocket::Open()
{
    // The old socket, if any, goes either way; after the new one is made, as before.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // errno is saved before Reset, which may close the old socket and change it.
    const int error = fd < 0 ? errno : 0;
    m_fd.Reset(fd);
    return error;
}

int UdpSocket::SetBroadcast()
{
    return SetIntOption(m_fd.Get(), SOL_SOCKET, SO_BROADCAST, 1);
}

int UdpSocket::BindAny(std::uint16_t port)
{
    return Bind(Ipv4Bytes{0, 0, 0, 0}, port);
}

int UdpSocket::Bind(const Ipv4Bytes &address, std::uint16_t port)
{
    const sockaddr_in sa = ToSockaddr(address, port);
    return Retry([&] { return ::bind(m_fd.Get(), reinterpret_cast<const sockaddr *>(&sa), sizeof sa); });
}

int UdpSocket::SetReceiveTimeout(std::chrono::milliseconds timeout)
{
    // 1500 ms becomes 1 s and 500000 us. To the kernel, a timeout of 0 means no time limit.
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    return Retry([&] { return ::setsockopt(m_fd.Get(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv); });
}

int UdpSocket::ReportArrivalInterface()
{
    return SetIntOption(m_fd.Get(), IPPROTO_IP, IP_PKTINFO, 1);
}

int UdpSocket::SetReceiveBuffer(int bytes)
{
    // The forced option may exceed the system's limit but needs a privilege (CAP_NET_ADMIN);
    // without it, SO_RCVBUF gets what the limit allows.
    if (SetIntOption(m_fd.Get(), SOL_SOCKET, SO_RCVBUFFORCE, bytes) == 0) {
        return 0;
    }
    return SetIntOption(m_fd.Get(), SOL_SOCKET, SO_RCVBUF, bytes);
}

std::uint16_t UdpSocket::LocalPort() const
{
    sockaddr_in sa{};
    socklen_t length = sizeof sa;
    // 0 stands for a failed query; a socket not yet bound also gives 0.
    if (::getsockname(m_fd.Get(), reinterpret_cast<sockaddr *>(&sa), &length) != 0) {
        return 0;
    }
    return ntohs(sa.sin_port);
}

int UdpSocket::SendTo(std::span<const std::uint8_t> bytes, const Ipv4Bytes &address, std::uint16_t port)
{
    const sockaddr_in sa = ToSockaddr(address, port);
    return Retry([&] {
        return ::sendto(m_fd.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&sa),
                        sizeof sa);
    });
}

int UdpSocket::SendOutOf(std::span<const std::uint8_t> bytes, const Ipv4Bytes &address, std::uint16_t port,
                         unsigned interfaceIndex, const Ipv4Bytes &source)
{
    sockaddr_in sa = ToSockaddr(address, port);
    // iovec has no const form; sendmsg only reads the bytes.
    iovec iov{const_cast<std::uint8_t *>(bytes.data()), bytes.size()};

    PacketInfoControl control{};
    msghdr message = MessageWith(sa, iov, control);

    cmsghdr *header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    // CMSG_LEN leaves out the trailing padding that CMSG_SPACE counts in the buffer.
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    // The index picks the outgoing interface and ipi_spec_dst the source address, for this
    // datagram only.
    info.ipi_ifindex = static_cast<int>(interfaceIndex);
    std::memcpy(&info.ipi_spec_dst.s_addr, source.data(), source.size());
    std::memcpy(CMSG_DATA(header), &info, sizeof info);

    return Retry([&] { return ::sendmsg(m_fd.Get(), &message, MSG_NOSIGNAL); });
}

ReceiveResult UdpSocket::Receive(std::span<std::uint8_t> buffer)
{
    return ReceiveWith(buffer, 0);
}

ReceiveResult UdpSocket::ReceiveBefore(std::span<std::uint8_t> buffer, std::chrono::steady_clock::time_point deadline)
{
    const platform::posix::WaitResult waited = platform::posix::WaitFor(m_fd.Get(), POLLIN, deadline);
    ReceiveResult result;
    if (waited.error != 0) {
        result.error = waited.error;
        return result;
    }
    // No events and no error means the deadline passed; EAGAIN matches what Receive reports when
    // its socket timeout runs out.
    if (waited.revents == 0) {
        result.status = ReceiveStatus::TimedOut;
        result.error = EAGAIN;
        return result;
    }
    // Readable, or an error is pending: either way the call returns at once.
    return ReceiveWith(buffer, MSG_DONTWAIT);
}

ReceiveResult UdpSocket::ReceiveWith(std::span<std::uint8_t> buffer, int flags)
{
    ReceiveResult result;
    sockaddr_in from{};
    iovec iov{buffer.data(), buffer.size()};
    PacketInfoControl control{};
    msghdr message{};
    const ssize_t got = platform::posix::RetryOnInterrupt([&] {
        // Rebuilt for each attempt, since recvmsg writes the actual lengths back into the message.
        message = MessageWith(from, iov, control);
        // MSG_TRUNC makes the call report the datagram's real length.
        return ::recvmsg(m_fd.Get(), &message, MSG_TRUNC | flags);
    });
    if (got >= 0) {
        result.status = ReceiveStatus::Datagram;
        result.datagram.length = static_cast<std::size_t>(got);
        // A 600-byte datagram in a 512-byte buffer gives length 600 and truncated true; only 512
        // bytes are there to read.
        result.datagram.truncated = result.datagram.length > buffer.size();
        result.datagram.sender = FromInAddr(from.sin_addr);
        result.datagram.senderPort = ntohs(from.sin_port);
        // Without ReportArrivalInterface no such control message comes, and interfaceIndex keeps
        // its default.
        for (cmsghdr *header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
                in_pktinfo info{};
                std::memcpy(&info, CMSG_DATA(header), sizeof info);
                result.datagram.interfaceIndex = static_cast<unsigned>(info.ipi_ifindex);
            }
        }
        return result;
    }
    const int error = errno;
    result.error = error;
    // Covers both an expired socket timeout and MSG_DONTWAIT with nothing to read; other errors
    // count as failures.
    result.status = (error == EAGAIN || error == EWOULDBLOCK) ? ReceiveStatus::TimedOut : ReceiveStatus::Failed;
    return result;
}

} // namespace lomex
