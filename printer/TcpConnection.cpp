#include "TcpConnection.h"

#include "CancellableWait.h"
#include "Cancellation.h"
#include "PartlySent.h"
#include "RetryOnInterrupt.h"

#include <fcntl.h>
#include <linux/tcp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>

namespace printer {
namespace {

using platform::posix::RetryOnInterrupt;
using platform::posix::UniqueFd;

struct AddressListFree {
    void operator()(addrinfo *list) const noexcept { ::freeaddrinfo(list); }
};

std::string SystemText(int error)
{
    return std::strerror(error);
}

// What the printer's end has acknowledged of what we sent, counted from the connection's start
// (which counts the connect too); nothing when the system does not say.
std::optional<std::uint64_t> Acknowledged(int socket)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked)
        return std::nullopt;
    return info.tcpi_bytes_acked;
}

// One non-blocking connect to `address`, waited for until `deadline` unless cancelled first; the
// errno on failure (ECANCELED when cancelled).
int ConnectOnce(const addrinfo &address, Deadline deadline, const Cancellation *cancel, UniqueFd &connected)
{
    UniqueFd socket(
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol));
    if (!socket)
        return errno;
    if (::connect(socket.Get(), address.ai_addr, address.ai_addrlen) != 0) {
        const int started = errno;
        if (started != EINPROGRESS && started != EINTR)
            return started;
        const CancellableWait waited = WaitUnlessCancelled(socket.Get(), POLLOUT, deadline, cancel);
        if (waited.end == CancellableWait::End::Cancelled)
            return ECANCELED;
        if (waited.end == CancellableWait::End::Failed)
            return waited.error;
        if (waited.end == CancellableWait::End::TimedOut)
            return ETIMEDOUT;
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return errno;
        if (error != 0)
            return error;
    }
    // Commands are small and an answer is awaited after each: no waiting to fill a segment.
    const int on = 1;
    ::setsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    connected = std::move(socket);
    return 0;
}

} // namespace

TcpConnection::TcpConnection(const TcpPortSpec &spec, Deadline deadline, const Cancellation *cancel)
    : m_description(FormatPortSpec(spec))
{
    SetCancellation(cancel);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int resolved = ::getaddrinfo(spec.host.c_str(), std::to_string(spec.port).c_str(), &hints, &found);
    if (resolved != 0)
        throw ConnectionError(m_description + ": cannot find " + spec.host + " (" + ::gai_strerror(resolved) + ")");
    const std::unique_ptr<addrinfo, AddressListFree> list(found);

    int lastError = EHOSTUNREACH;
    for (const addrinfo *address = list.get(); address && lastError != ECANCELED; address = address->ai_next) {
        lastError = ConnectOnce(*address, deadline, m_cancel, m_socket);
        if (lastError == 0) {
            m_acknowledgedAtStart = Acknowledged(m_socket.Get()).value_or(0);
            return;
        }
    }
    if (lastError == ECANCELED)
        throw OperationCancelled(m_description + ": cancelled");
    if (lastError == ETIMEDOUT)
        throw ConnectionError(m_description + ": the printer did not answer in time");
    throw ConnectionError(m_description + ": cannot connect (" + SystemText(lastError) + ")");
}

void TcpConnection::Send(std::span<const std::uint8_t> bytes, Deadline deadline)
{
    // MSG_NOSIGNAL is not available through write(); a printer that closed must not end the
    // program with SIGPIPE, so the socket's writes go through send().
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (m_cancel && m_cancel->IsCancelled())
            throw SendCancelled(m_description, "cancelled", PartSent(bytes.size(), sent));
        const ssize_t n = RetryOnInterrupt(
            [&] { return ::send(m_socket.Get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL); });
        const int error = n < 0 ? errno : 0;
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            m_handedOver += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && error != EAGAIN && error != EWOULDBLOCK)
            throw SendFailed(m_description, "sending failed (" + SystemText(error) + ")", PartSent(bytes.size(), sent));
        const CancellableWait waited = WaitUnlessCancelled(m_socket.Get(), POLLOUT, deadline, m_cancel);
        if (waited.end == CancellableWait::End::Cancelled)
            throw SendCancelled(m_description, "cancelled", PartSent(bytes.size(), sent));
        if (waited.end == CancellableWait::End::Failed)
            throw SendFailed(m_description, "sending failed (" + SystemText(waited.error) + ")",
                             PartSent(bytes.size(), sent));
        if (waited.end == CancellableWait::End::TimedOut)
            throw SendFailed(m_description, "the printer did not take the data in time", PartSent(bytes.size(), sent));
    }
}

SentPart TcpConnection::PartSent(std::size_t total, std::size_t sent) const
{
    // send() only queues the bytes in the socket, which holds megabytes; the printer has them once
    // its end acknowledged them. That count survives a connection the printer reset, whose queue
    // is gone.
    SentPart part{total};
    const std::uint64_t before = m_handedOver - sent;
    const std::optional<std::uint64_t> acknowledged = Acknowledged(m_socket.Get());
    if (!acknowledged) {
        part.maybeMore = sent > 0;
        return part;
    }
    const std::uint64_t taken = std::min(*acknowledged - std::min(*acknowledged, m_acknowledgedAtStart), m_handedOver);
    part.taken = static_cast<std::size_t>(taken > before ? taken - before : 0);
    part.earlierNotTaken = static_cast<std::size_t>(before - std::min(taken, before));
    return part;
}

std::size_t TcpConnection::Receive(std::span<std::uint8_t> buffer, Deadline deadline)
{
    if (buffer.empty())
        return 0;
    for (;;) {
        ThrowIfCancelled(m_cancel, m_description);
        const ssize_t n = RetryOnInterrupt([&] { return ::recv(m_socket.Get(), buffer.data(), buffer.size(), 0); });
        const int error = n < 0 ? errno : 0;
        if (n > 0)
            return static_cast<std::size_t>(n);
        if (n == 0)
            throw ConnectionError(m_description + ": the printer closed the connection");
        if (error != EAGAIN && error != EWOULDBLOCK)
            throw ConnectionError(m_description + ": receiving failed (" + SystemText(error) + ")");
        if (!Await(POLLIN, deadline, "receiving"))
            return 0;
    }
}

bool TcpConnection::Await(short events, Deadline deadline, const char *doing)
{
    const CancellableWait waited = WaitUnlessCancelled(m_socket.Get(), events, deadline, m_cancel);
    if (waited.end == CancellableWait::End::Cancelled)
        throw OperationCancelled(m_description + ": cancelled");
    if (waited.end == CancellableWait::End::Failed)
        throw ConnectionError(m_description + ": " + doing + " failed (" + SystemText(waited.error) + ")");
    return waited.end == CancellableWait::End::Ready;
}

void TcpConnection::Discard()
{
    // Only what is there now: reading until the socket is empty would go on for as long as a
    // printer keeps sending, and drop what it sends meanwhile.
    int waiting = 0;
    if (::ioctl(m_socket.Get(), FIONREAD, &waiting) != 0)
        return;
    std::uint8_t sink[4096];
    for (auto left = static_cast<std::size_t>(std::max(waiting, 0)); left > 0;) {
        const ssize_t n =
            RetryOnInterrupt([&] { return ::recv(m_socket.Get(), sink, std::min(left, sizeof sink), MSG_DONTWAIT); });
        if (n <= 0)
            return;
        left -= static_cast<std::size_t>(n);
    }
}

} // namespace printer
