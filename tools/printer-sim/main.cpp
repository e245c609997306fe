// printer-sim: a simulated printer of the family on the discovery port, for
// tests and demonstrations. One line per event on standard output.
#include "SettingsText.h"
#include "SimOptions.h"
#include "SimPrinters.h"
#include "SimSocket.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <poll.h>
#include <string>
#include <sys/signalfd.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Each line carries the wall-clock time, so a benchmark can line printers' events up
// with a search running in another process (and another network namespace).
void PrintEvent(const std::string &event)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::printf("%s t=%lld.%06ld\n", event.c_str(), static_cast<long long>(now.tv_sec), now.tv_nsec / 1000);
    std::fflush(stdout);
}

struct PendingAnswer {
    Clock::time_point due;
    printersim::Requester requester;
    printersim::Answer answer;
};

class SignalFd {
public:
    SignalFd()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        if (::sigprocmask(SIG_BLOCK, &set, nullptr) == 0)
            fd_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    }
    SignalFd(const SignalFd &) = delete;
    SignalFd &operator=(const SignalFd &) = delete;
    ~SignalFd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
};

int PollTimeoutMs(const std::deque<PendingAnswer> &pending)
{
    if (pending.empty())
        return -1;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(pending.front().due - Clock::now());
    return wait.count() < 0 ? 0 : static_cast<int>(wait.count());
}

int Run(const printersim::SimOptions &options)
{
    SignalFd signals;
    if (signals.Fd() < 0) {
        std::fprintf(stderr, "printer-sim: signalfd: %s\n", std::strerror(errno));
        return 1;
    }
    std::string error;
    auto socket = printersim::SimSocket::Open(options.listenPort, error);
    if (!socket) {
        std::fprintf(stderr, "printer-sim: %s\n", error.c_str());
        return 1;
    }
    printersim::SimPrinters printers(options);
    PrintEvent("listening port=" + lomex::FormatPort(socket->Port()) + " printers=" + std::to_string(printers.Count()) +
               " first " + printersim::DescribeSettings(printers.Settings(0)));

    // Answers wait here for the delay; they keep their order.
    std::deque<PendingAnswer> pending;
    for (;;) {
        pollfd fds[2] = {{socket->Fd(), POLLIN, 0}, {signals.Fd(), POLLIN, 0}};
        const int ready = ::poll(fds, 2, PollTimeoutMs(pending));
        if (ready < 0 && errno != EINTR) {
            std::fprintf(stderr, "printer-sim: poll: %s\n", std::strerror(errno));
            return 1;
        }
        if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
            PrintEvent("stopped");
            return 0;
        }
        if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
            while (auto datagram = socket->Receive(error)) {
                const printersim::Received received{{datagram->buffer.data(), datagram->length},
                                                    datagram->truncated,
                                                    datagram->sender.address,
                                                    datagram->sender.port};
                printersim::Handling handling = printers.Handle(received);
                PrintEvent(handling.event);
                const auto due = Clock::now() + options.delay;
                for (auto &answer : handling.answers)
                    pending.push_back({due, datagram->sender, std::move(answer)});
            }
            if (!error.empty()) {
                PrintEvent("error " + error);
                error.clear();
            }
        }
        while (!pending.empty() && pending.front().due <= Clock::now()) {
            const PendingAnswer &next = pending.front();
            if (socket->Answer(next.requester, options.replyPort, next.answer.from, next.answer.bytes, error))
                PrintEvent(next.answer.event);
            else
                PrintEvent("error " + error + " while: " + next.answer.event);
            pending.pop_front();
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    try {
        const std::vector<std::string_view> args(argv + 1, argv + argc);
        const printersim::ParsedCommandLine parsed = printersim::ParseCommandLine(args);
        if (parsed.help) {
            std::fputs(printersim::UsageText().c_str(), stdout);
            return 0;
        }
        if (!parsed.options) {
            std::fprintf(stderr, "printer-sim: %s\n%s", parsed.error.c_str(), printersim::UsageText().c_str());
            return 2;
        }
        return Run(*parsed.options);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "printer-sim: %s\n", e.what());
        return 1;
    }
}
