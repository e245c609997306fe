/*
 * A thread writes the stream to a descriptor it makes non-blocking, adds what each write took to
 * m_sent, and polls when there is no room; the destructor signals m_stop, which wakes that poll,
 * and then joins.
 */
#include "StreamingPrinter.h"

#include "PollUntil.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

StreamingPrinter::StreamingPrinter(int fd, std::string_view stream) : m_thread([this, fd, stream] { Run(fd, stream); })
{
}

StreamingPrinter::~StreamingPrinter()
{
    m_stop.Signal();
    m_thread.join();
}

void StreamingPrinter::Run(int fd, std::string_view rest)
{
    // Small writes, so the count follows what the port took closely.
    constexpr std::size_t kChunk = 1024;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), std::min(rest.size(), kChunk));
        if (n > 0) {
            rest.remove_prefix(static_cast<std::size_t>(n));
            m_sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        }
        // Reached when a write took nothing. The wait has no deadline, so if the port never drains
        // it is the stop event that ends it.
        std::array<pollfd, 2> fds{{{fd, POLLOUT, 0}, {m_stop.Fd(), POLLIN, 0}}};
        if (platform::posix::PollUntil(fds, platform::posix::kNoDeadline).error != 0 ||
            (fds[1].revents & POLLIN) != 0) {
            return;
        }
    }
}
