// printer-sim: a simulated printer of the family on the discovery port, or with `escpos` an
// ESC/POS printer on TCP or a pseudo-terminal, for tests and demonstrations. One line per event
// on standard output.
#include "EscPosServer.h"
#include "MakeFirmware.h"
#include "PollUntil.h"
#include "SettingsText.h"
#include "SimOptions.h"
#include "SimPrinters.h"
#include "UdpSocket.h"
#include "UniqueFd.h"

#include <algorithm>
#include <array>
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

using Clock = platform::posix::Clock;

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
    lomex::Ipv4Bytes requester{}; // the sender of the request: the only place its answers may go
    printersim::Answer answer;
};

// SIGINT and SIGTERM as a descriptor that poll() watches; they no longer end the process by themselves.
class SignalFd {
public:
    SignalFd()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        if (::sigprocmask(SIG_BLOCK, &set, nullptr) == 0)
            m_fd.Reset(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
    }
    int Fd() const { return m_fd.Get(); }

private:
    platform::posix::UniqueFd m_fd;
};

// The next answer's due time or the end of a restart, whichever comes first; no deadline when neither waits.
platform::posix::Deadline NextWake(const std::deque<PendingAnswer> &pending, const printersim::SimPrinters &printers)
{
    platform::posix::Deadline next = pending.empty() ? platform::posix::kNoDeadline : pending.front().due;
    if (const auto restartEnd = printers.NextRestartEnd())
        next = std::min(next, *restartEnd);
    return next;
}

int Run(const printersim::SimOptions &options)
{
    SignalFd signals;
    if (signals.Fd() < 0) {
        std::fprintf(stderr, "printer-sim: signalfd: %s\n", std::strerror(errno));
        return 1;
    }
    // Every local address at the listening port; a longer datagram is seen by its real length.
    lomex::UdpSocket socket;
    int error = socket.Open();
    if (error == 0)
        error = socket.BindAny(options.listenPort);
    // Receive is called only once poll has seen a datagram; the time-out guards
    // against one that vanished in between (a bad checksum).
    if (error == 0)
        error = socket.SetReceiveTimeout(std::chrono::milliseconds(100));
    if (error != 0) {
        std::fprintf(stderr, "printer-sim: cannot listen on port %u: %s\n", options.listenPort, std::strerror(error));
        return 1;
    }
    printersim::SimPrinters printers(options);
    PrintEvent("listening port=" + lomex::FormatPort(socket.LocalPort()) + " printers=" +
               std::to_string(printers.Count()) + " first " + printersim::DescribeSettings(printers.Settings(0)));

    // Answers wait here for the delay; they keep their order.
    std::deque<PendingAnswer> pending;
    for (;;) {
        pollfd fds[2] = {{socket.Fd(), POLLIN, 0}, {signals.Fd(), POLLIN, 0}};
        const auto [ready, pollError] = platform::posix::PollUntil(fds, NextWake(pending, printers));
        if (pollError != 0) {
            std::fprintf(stderr, "printer-sim: poll: %s\n", std::strerror(pollError));
            return 1;
        }
        if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
            PrintEvent("stopped");
            return 0;
        }
        for (const std::string &event : printers.EndRestarts(Clock::now()))
            PrintEvent(event);
        if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
            // One datagram waits, so this returns at once; the next waits for the next poll.
            std::array<std::uint8_t, lomex::kDiscoveryPacketSize + 1> buffer{};
            const lomex::ReceiveResult got = socket.Receive(buffer);
            if (got.status == lomex::ReceiveStatus::Datagram) {
                const lomex::DatagramInfo &d = got.datagram;
                const std::size_t kept = std::min(d.length, buffer.size());
                printersim::Handling handling =
                    printers.Handle({{buffer.data(), kept}, d.truncated, d.sender, d.senderPort}, Clock::now());
                PrintEvent(handling.event);
                const auto due = Clock::now() + options.delay;
                for (auto &answer : handling.answers)
                    pending.push_back({due, d.sender, std::move(answer)});
            } else if (got.status == lomex::ReceiveStatus::Failed) {
                PrintEvent(std::string("error recvfrom: ") + std::strerror(got.error));
            }
        }
        while (!pending.empty() && pending.front().due <= Clock::now()) {
            const PendingAnswer &next = pending.front();
            // The answering printer's address rides along as the source (IP_PKTINFO),
            // so one socket answers for a whole group.
            const int failed =
                socket.SendOutOf(next.answer.bytes, next.requester, options.replyPort, 0, next.answer.from);
            if (failed == 0)
                PrintEvent(next.answer.event);
            else
                PrintEvent(std::string("error sendmsg: ") + std::strerror(failed) + " while: " + next.answer.event);
            pending.pop_front();
        }
    }
}

int RunEscPosCommand(const std::vector<std::string_view> &args)
{
    const printersim::ParsedEscPosCommandLine parsed = printersim::ParseEscPosCommandLine(args);
    if (parsed.help) {
        std::fputs(printersim::EscPosUsageText().c_str(), stdout);
        return 0;
    }
    if (!parsed.options) {
        std::fprintf(stderr, "printer-sim: %s\n%s", parsed.error.c_str(), printersim::EscPosUsageText().c_str());
        return 2;
    }
    SignalFd signals;
    if (signals.Fd() < 0) {
        std::fprintf(stderr, "printer-sim: signalfd: %s\n", std::strerror(errno));
        return 1;
    }
    return printersim::RunEscPos(*parsed.options, signals.Fd());
}

} // namespace

int main(int argc, char **argv)
{
    try {
        const std::vector<std::string_view> args(argv + 1, argv + argc);
        if (!args.empty() && args.front() == "escpos")
            return RunEscPosCommand({args.begin() + 1, args.end()});
        if (!args.empty() && args.front() == "make-firmware")
            return printersim::RunMakeFirmware({args.begin() + 1, args.end()});
        const printersim::ParsedCommandLine parsed = printersim::ParseCommandLine(args);
        if (parsed.help) {
            std::fputs(printersim::UsageText().c_str(), stdout);
            return 0;
        }
        if (parsed.version) {
            std::puts("printer-sim " PRINTER_SETUP_TOOLS_VERSION);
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
