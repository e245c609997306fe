/*
 * Wraps one non-blocking IPv4 UDP socket that takes requests and sends answers under a source
 * address chosen for each call. Open creates and binds the descriptor; the object holding it
 * closes it when destroyed, or passes it on when moved. Receive returns nothing both on failure
 * and when no datagram waits, and writes the error text only for a failure, so the caller should
 * pass in an empty string to tell them apart.
 */
#include "SimSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace printersim {
namespace {

std::string Failure(const char *what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

in_addr ToInAddr(const lomex::Ipv4Bytes &bytes)
{
    in_addr address{};
    std::memcpy(&address.s_addr, bytes.data(), bytes.size()); // network order: first octet first
    return address;
}

} // namespace

// The source is left with -1, so its destructor does not close the descriptor that now belongs to
// this object.
SimSocket::SimSocket(SimSocket &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), port_(std::exchange(other.port_, 0))
{
}

SimSocket &SimSocket::operator=(SimSocket &&other) noexcept
{
    // Without this test a self-assignment would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        port_ = std::exchange(other.port_, 0);
    }
    return *this;
}

SimSocket::~SimSocket()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<SimSocket> SimSocket::Open(std::uint16_t port, std::string &error)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = Failure("socket", errno);
        return std::nullopt;
    }
    // Takes ownership before the first step that can fail, so each early return below closes the
    // descriptor. The error text is built before that, while errno is still the failed call's.
    SimSocket owner(fd, port);

    const int on = 1;
    // Must come before bind, which is where the option is consulted.
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
        error = Failure("SO_REUSEADDR", errno);
        return std::nullopt;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        error = Failure("bind", errno);
        return std::nullopt;
    }
    socklen_t length = sizeof local;
    // Reads back the bound port, since for port 0 the system picks one and Port() has to report
    // that.
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) != 0) {
        error = Failure("getsockname", errno);
        return std::nullopt;
    }
    owner.port_ = ntohs(local.sin_port);
    return owner;
}

std::optional<Datagram> SimSocket::Receive(std::string &error)
{
    Datagram datagram;
    sockaddr_in from{};
    iovec io{datagram.buffer.data(), datagram.buffer.size()};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &io;
    message.msg_iovlen = 1;

    ssize_t received;
    do {
        received = ::recvmsg(fd_, &message, MSG_TRUNC);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        const int failure = errno;
        // An empty queue is normal for a non-blocking socket and leaves error untouched.
        if (failure != EAGAIN && failure != EWOULDBLOCK)
            error = Failure("recvmsg", failure);
        return std::nullopt;
    }
    // With MSG_TRUNC the result is the datagram's real length.
    datagram.length = std::min(static_cast<std::size_t>(received), datagram.buffer.size());
    // A 50-byte datagram gives received 50 but length 36, the buffer's size, and so counts as
    // truncated.
    datagram.truncated = (message.msg_flags & MSG_TRUNC) != 0 || static_cast<std::size_t>(received) > datagram.length;
    std::memcpy(datagram.sender.address.data(), &from.sin_addr.s_addr, datagram.sender.address.size());
    datagram.sender.port = ntohs(from.sin_port);
    return datagram;
}

bool SimSocket::Answer(const Requester &requester, std::uint16_t replyPort, const lomex::Ipv4Bytes &from,
                       std::span<const std::uint8_t> bytes, std::string &error)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = ToInAddr(requester.address);
    to.sin_port = htons(replyPort);

    // The source address rides along as IP_PKTINFO, so one socket answers for a whole group.
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))]{};
    // iovec has no const form; sendmsg only reads these bytes.
    iovec io{const_cast<std::uint8_t *>(bytes.data()), bytes.size()};
    msghdr message{};
    message.msg_name = &to;
    message.msg_namelen = sizeof to;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // Finds the header through msg_control and msg_controllen, so both must be set first.
    cmsghdr *header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    // CMSG_LEN leaves out the trailing padding that CMSG_SPACE counted for the buffer.
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    // ipi_spec_dst sets the source address of this one datagram. The interface index stays 0,
    // which leaves the choice of interface to routing.
    info.ipi_spec_dst = ToInAddr(from);
    std::memcpy(CMSG_DATA(header), &info, sizeof info);

    ssize_t sent;
    do {
        // Only an interrupted call is repeated; a full send buffer comes back as a failure,
        // because the socket does not wait.
        sent = ::sendmsg(fd_, &message, 0);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) {
        error = Failure("sendmsg", errno);
        return false;
    }
    return true;
}

} // namespace printersim
