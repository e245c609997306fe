/*
 * Plays a receipt printer on a thread of its own, over a loopback TCP port or a stream the caller
 * hands in. Bytes read are added to a log under a lock, then either echoed or matched against the
 * scripted commands, whose answers go back on the same stream. Every wait also watches the stop
 * event, so the destructor can end the thread while it is idle. Whether a listener exists tells
 * the two modes apart throughout.
 */
#include "FakePrinter.h"

#include "PollUntil.h"
#include "RetryOnInterrupt.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

using platform::posix::RetryOnInterrupt;
using platform::posix::UniqueFd;

FakePrinter::FakePrinter(Script script) : m_script(std::move(script))
{
    m_listener.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address leaves the port at 0, so the system picks a free one and getsockname then tells
    // which. Listening starts before the constructor returns, so a client may connect at once.
    if (!m_listener || ::bind(m_listener.Get(), reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listener.Get(), 1) != 0 ||
        ::getsockname(m_listener.Get(), reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("fake printer: no loopback port");
    m_port = ntohs(address.sin_port);
    // Started last, because the thread uses the listener straight away. A throw above leaves no
    // thread to join.
    m_thread = std::thread([this] { Accept(); });
}

FakePrinter::FakePrinter(Script script, int stream) : m_script(std::move(script))
{
    // The stream is used but never closed here, so the caller must keep it open until this object
    // is destroyed.
    m_thread = std::thread([this, stream] { Serve(stream); });
}

FakePrinter::~FakePrinter()
{
    // Signal first, then join: the other way round, an idle thread would never wake. The join also
    // has to finish before the members the thread uses are destroyed.
    m_stop.Signal();
    m_thread.join();
}

std::string FakePrinter::Received() const
{
    // Copies under the lock, as the thread may be appending at the same time. The result is what
    // has arrived so far, so a caller may have to wait for more.
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_received;
}

void FakePrinter::Accept()
{
    // One connection after the other, as programs run one after the other connect.
    for (;;) {
        pollfd waiting[2] = {{m_listener.Get(), POLLIN, 0}, {m_stop.Fd(), POLLIN, 0}};
        // Stop is checked before accepting. When Serve returns because of a stop, control comes
        // back here and the loop ends.
        if (platform::posix::PollUntil(waiting, platform::posix::kNoDeadline).error != 0 || waiting[1].revents != 0)
            return;
        // Owned by one round of the loop, so the connection closes as soon as Serve returns and
        // the client sees the end.
        const UniqueFd connection(
            RetryOnInterrupt([&] { return ::accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC); }));
        if (!connection)
            return;
        Serve(connection.Get());
    }
}

void FakePrinter::Serve(int stream)
{
    // Both strings live for one connection: half a command or an unsent late answer does not carry
    // over to the next.
    std::string pending;
    std::string owed;
    for (;;) {
        pollfd both[2] = {{stream, POLLIN, 0}, {m_stop.Fd(), POLLIN, 0}};
        if (platform::posix::PollUntil(both, platform::posix::kNoDeadline).error != 0 || both[1].revents != 0)
            return;
        char buffer[512];
        const ssize_t n = RetryOnInterrupt([&] { return ::read(stream, buffer, sizeof buffer); });
        if (n < 0 && errno == EIO && !m_listener) {
            // A pseudo-terminal whose terminal end nobody has open (yet, or again, as between two
            // runs of a program) reports a hang-up without pause: look again a little later.
            if (platform::posix::WaitFor(m_stop.Fd(), POLLIN,
                                         platform::posix::Clock::now() + std::chrono::milliseconds(10))
                    .revents != 0)
                return;
            continue;
        }
        // Zero is the end of the stream and a negative value an error; both end this connection
        // but not the listener.
        if (n <= 0)
            return;
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_received.append(buffer, static_cast<std::size_t>(n));
            // Checked after each read and before any answer. With closeAfter 4 and reads of 3 and
            // 2 bytes, the total of 5 ends the connection and the second read gets no reply. The
            // total counts from the printer's start, over all connections.
            if (m_script.closeAfter != 0 && m_received.size() >= m_script.closeAfter)
                return;
        }
        if (m_script.echo) {
            // Anything short of a full write ends the serving, as the echo would no longer match
            // what came in.
            if (RetryOnInterrupt([&] { return Put(stream, buffer, static_cast<std::size_t>(n)); }) != n)
                return;
            continue;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        Answer(stream, pending, owed);
    }
}

ssize_t FakePrinter::Put(int stream, const char *bytes, std::size_t length) const
{
    // A socket whose reader has gone must not end the test program with SIGPIPE.
    if (m_listener)
        return RetryOnInterrupt([&] { return ::send(stream, bytes, length, MSG_NOSIGNAL); });
    // Without a listener the stream need not be a socket, and send works only on sockets.
    return RetryOnInterrupt([&] { return ::write(stream, bytes, length); });
}

void FakePrinter::Answer(int stream, std::string &pending, std::string &owed)
{
    // A scripted command is answered wherever it starts, as a printer answers a real-time
    // request in the middle of data; anything else passes a byte at a time.
    bool waiting = false;
    const auto find = [&](const std::map<Command, std::string> &answers) {
        return std::find_if(answers.begin(), answers.end(), [&](const auto &entry) {
            const Command &command = entry.first;
            // With 0x10 0x04 received and a three-byte command starting that way, there is no
            // match yet, but the bytes must be kept until the next read settles it.
            if (pending.size() < command.size() && command.starts_with(pending))
                waiting = true; // its start so far
            return pending.starts_with(command);
        });
    };
    while (!pending.empty()) {
        waiting = false;
        const auto answer = find(m_script.answers);
        // Both maps are searched before deciding, so a half-received command of either kind sets
        // the waiting mark.
        const auto late = find(m_script.lateAnswers);
        if (answer != m_script.answers.end()) {
            pending.erase(0, answer->first.size());
            // One write: the late answer arrives together with this one.
            const std::string out = answer->second + owed;
            owed.clear();
            if (!out.empty())
                Put(stream, out.data(), out.size());
        } else if (late != m_script.lateAnswers.end()) {
            pending.erase(0, late->first.size());
            // Nothing is sent yet. If 0x10 0x04 0x01 comes next and its answer is 0x12, one write
            // carries 0x12 followed by this text.
            owed += late->second;
        } else if (waiting) {
            // Reached only when no whole command matches; the bytes stay in pending for the next
            // call.
            return;
        } else {
            // Drops one byte and tries again from the next, so "A" before a command costs only the
            // "A".
            pending.erase(0, 1);
        }
    }
}

FakePrinter::Script FakePrinter::Healthy()
{
    using namespace std::string_literals;
    // The s suffix keeps the closing NUL in the two text answers: "_2.01" goes out as six bytes,
    // where a plain literal would stop at five.
    return {{{{0x10, 0x04, 1}, "\x12"},
             {{0x10, 0x04, 2}, "\x12"},
             {{0x10, 0x04, 3}, "\x12"},
             {{0x10, 0x04, 4}, "\x1E"},
             {{0x1D, 'I', 0x41}, "_2.01\0"s},
             {{0x1D, 'I', 0x43}, "_R-80\0"s}}};
}

FakePrinter::Script FakePrinter::CoverOpen()
{
    // Only the first two status answers are replaced; the rest stay as in the healthy script.
    Script script = Healthy();
    script.answers[{0x10, 0x04, 1}] = "\x1A"; // offline
    script.answers[{0x10, 0x04, 2}] = "\x16"; // cover open
    return script;
}
