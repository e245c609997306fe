// printer-sim as a program, on loopback: the listening port is picked by the
// kernel and answers go to the test's own socket.
#include "DiscoveryPacket.h"
#include "PipeLines.h"
#include "PollUntil.h"
#include "RetryOnInterrupt.h"
#include "UniqueFd.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::posix::Clock;
using platform::posix::RetryOnInterrupt;
using platform::posix::UniqueFd;
using platform::posix::WaitFor;

constexpr std::chrono::milliseconds kPatience(5000); // generous for sanitizer builds; only reached on failure

// A running printer-sim whose event lines the test reads; stopped on destruction.
class SimProcess {
public:
    // If the pipe cannot be made, m_out stays empty and m_pid stays -1. WaitForLine() then gives
    // nothing and ListeningPort() gives 0, so the tests need no separate check that the program
    // started.
    explicit SimProcess(std::vector<std::string> args)
    {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
            return;
        m_out.emplace(UniqueFd(pipeFds[0]), kPatience);
        // Closed at the end of the constructor, which leaves the child as the only writer. The
        // reader can then see end of file when the simulator ends.
        const UniqueFd in(pipeFds[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in.Get(), STDOUT_FILENO);
        // The program path becomes argv[0]. It goes in before the pointers below are taken,
        // because inserting moves the strings they point into.
        args.insert(args.begin(), PRINTER_SIM_PATH);
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, PRINTER_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;
    ~SimProcess() { Stop(); }

    // Asks the simulator to end; its exit status, or -1 when it did not exit by itself.
    int Stop()
    {
        // Makes a second call harmless, as when the destructor runs after a test has already
        // called Stop(). It also keeps kill from being given -1, which addresses every process the
        // test may signal.
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        static_cast<void>(RetryOnInterrupt([&] { return ::waitpid(m_pid, &status, 0); }));
        // Once waitpid has reaped the child, its number may be given to another process, so it
        // must not be signalled again.
        m_pid = -1;
        // A process killed by SIGTERM itself counts as not exited and gives -1. A test that
        // expects 0 therefore also checks that the simulator catches the signal and ends in its
        // own way.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The next event line that starts with prefix; earlier lines are passed over.
    std::optional<std::string> WaitForLine(const std::string &prefix)
    {
        // The reader outlives Stop(), so lines written while the simulator was ending can still be
        // read afterwards, as the first test does with "stopped ".
        return m_out ? m_out->Next(prefix) : std::nullopt;
    }

    // The port from the "listening port=N" line.
    std::uint16_t ListeningPort()
    {
        const auto line = WaitForLine("listening port=");
        // "listening port=40001" gives 40001. 0 stands for no such line, which cannot be mistaken
        // for an answer because a listening socket has a port other than 0.
        return line ? static_cast<std::uint16_t>(std::stoi(line->substr(std::strlen("listening port=")))) : 0;
    }

private:
    pid_t m_pid = -1;
    std::optional<PipeLines> m_out; // empty when the pipe could not be made
};

struct Udp {
    Udp() : fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        // The port is left at 0, so bind lets the kernel choose a free one. getsockname then
        // writes the choice back into the same structure, in network byte order.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof local;
        ::bind(fd.Get(), reinterpret_cast<sockaddr *>(&local), length);
        ::getsockname(fd.Get(), reinterpret_cast<sockaddr *>(&local), &length);
        port = ntohs(local.sin_port);
    }

    // Returns nothing because ASSERT_EQ needs a void function. A failed send ends only this
    // function: the test is marked as failed but carries on.
    void SendTo(std::uint16_t toPort, const lomex::DiscoveryPacket &packet) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(toPort);
        ASSERT_EQ(::sendto(fd.Get(), packet.data(), packet.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to),
                  static_cast<ssize_t>(packet.size()));
    }

    struct Got {
        std::vector<std::uint8_t> bytes;
        std::string from;
    };
    // Gives nothing when no datagram comes in time or reading fails. A timeout of 0ms looks only
    // at what has already arrived.
    std::optional<Got> Receive(std::chrono::milliseconds timeout = kPatience) const
    {
        if (WaitFor(fd.Get(), POLLIN, Clock::now() + timeout).revents == 0)
            return std::nullopt;
        // recvfrom cuts a longer datagram to this size, so the length seen by a test is never
        // above 128.
        Got got{std::vector<std::uint8_t>(128), {}};
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n =
            ::recvfrom(fd.Get(), got.bytes.data(), got.bytes.size(), 0, reinterpret_cast<sockaddr *>(&from), &length);
        if (n < 0)
            return std::nullopt;
        got.bytes.resize(static_cast<std::size_t>(n));
        // inet_ntoa returns a buffer it uses again on the next call; assigning it to a string
        // copies the text at once.
        got.from = ::inet_ntoa(from.sin_addr);
        return got;
    }

    UniqueFd fd;
    std::uint16_t port = 0;
};

std::vector<std::string> SimArgs(const Udp &pc, std::vector<std::string> extra)
{
    std::vector<std::string> args{
        "--ip",         "127.0.0.10",           "--subnet", "255.0.0.0", "--gateway",     "127.0.0.1",
        "--mac",        "02:00:00:00:00:10",    "--port",   "9100",      "--listen-port", "0",
        "--reply-port", std::to_string(pc.port)};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(PrinterSimLoopback, AnswersASearchAfterItsDelayOnlyToTheRequestersReplyPort)
{
    Udp pc;     // listens where answers must arrive
    Udp sender; // the request leaves from another port, as a broadcast from an unbound socket would
    SimProcess sim(SimArgs(pc, {"--count", "3", "--oversize-first", "--delay-ms", "300"}));
    const std::uint16_t simPort = sim.ListeningPort();
    ASSERT_NE(simPort, 0);

    sender.SendTo(simPort, lomex::MakeSearchRequest());
    // 100 ms is well inside the 300 ms delay, so an answer seen here was sent too early.
    EXPECT_FALSE(pc.Receive(100ms)) << "answered before its delay";

    const auto oversize = pc.Receive();
    ASSERT_TRUE(oversize);
    EXPECT_GT(oversize->bytes.size(), lomex::kDiscoveryPacketSize);
    // Three printers count up from --ip, and their replies come in that order after the additional
    // oversize one. The address a datagram came from must agree with the address written inside
    // it.
    for (const char *address : {"127.0.0.10", "127.0.0.11", "127.0.0.12"}) {
        const auto reply = pc.Receive();
        ASSERT_TRUE(reply) << address;
        EXPECT_EQ(reply->from, address);
        ASSERT_EQ(reply->bytes.size(), lomex::kDiscoveryPacketSize);
        char ip[16];
        const auto s = lomex::DecodeReply(reply->bytes);
        std::snprintf(ip, sizeof ip, "%u.%u.%u.%u", s.ip[0], s.ip[1], s.ip[2], s.ip[3]);
        EXPECT_STREQ(ip, address);
    }
    EXPECT_FALSE(sender.Receive(0ms)) << "an answer went to the request's source port";
    EXPECT_TRUE(sim.WaitForLine("reply to=127.0.0.1:" + std::to_string(pc.port) + " from=127.0.0.12 "));
    EXPECT_EQ(sim.Stop(), 0);
    EXPECT_TRUE(sim.WaitForLine("stopped "));
}

TEST(PrinterSimLoopback, SetAndCommitChangeTheNamedPrinter)
{
    Udp pc;
    SimProcess sim(SimArgs(pc, {"--count", "2"}));
    const std::uint16_t simPort = sim.ListeningPort();
    ASSERT_NE(simPort, 0);

    lomex::PrinterNetSettings wanted;
    wanted.ip = {192, 168, 0, 77};
    wanted.subnet = {255, 255, 255, 0};
    wanted.gateway = {192, 168, 0, 1};
    wanted.mac = {0x02, 0, 0, 0, 0, 0x11};
    wanted.port = 6001;
    const lomex::DiscoveryPacket set = lomex::MakeSetRequest(wanted, lomex::SetRequestChannel::Network);
    pc.SendTo(simPort, set);
    const auto answer = pc.Receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->from, "127.0.0.11");

    pc.SendTo(simPort, lomex::MakeSetCommit(set));
    const auto applied = sim.WaitForLine("commit ");
    ASSERT_TRUE(applied);
    EXPECT_NE(applied->find("applied mac=02:00:00:00:00:11 ip=192.168.0.77 subnet=255.255.255.0 "
                            "gateway=192.168.0.1 port=6001 dhcp=0"),
              std::string::npos)
        << *applied;

    // A new search shows that the commit reached one printer only: the first still reports port
    // 9100, while the second reports the wanted settings in full.
    pc.SendTo(simPort, lomex::MakeSearchRequest());
    const auto first = pc.Receive();
    const auto second = pc.Receive();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(lomex::DecodeReply(first->bytes).port, 9100);
    EXPECT_EQ(lomex::DecodeReply(second->bytes), wanted);
    EXPECT_EQ(sim.Stop(), 0);
}

// The program's side of two misbehaviours: copies really leave, and a restart ends by itself,
// with no datagram to wake the printer.
TEST(PrinterSimLoopback, RepeatsRepliesAndEndsARestartOnItsOwn)
{
    Udp pc;
    SimProcess sim(SimArgs(pc, {"--reply-repeat", "3", "--restart-ms", "800"}));
    const std::uint16_t simPort = sim.ListeningPort();
    ASSERT_NE(simPort, 0);

    pc.SendTo(simPort, lomex::MakeSearchRequest());
    std::vector<std::vector<std::uint8_t>> copies;
    // Waits the full patience for each of the first three copies, then 100 ms for a fourth. Extra
    // copies are collected too, so the size check below fails on too many as well as on too few.
    while (const auto reply = pc.Receive(copies.size() < 3 ? kPatience : 100ms))
        copies.push_back(reply->bytes);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0], copies[1]);
    EXPECT_EQ(copies[0], copies[2]);

    // Starts from what the printer reported, so its MAC still names it and the port is the only
    // change.
    lomex::PrinterNetSettings wanted = lomex::DecodeReply(copies[0]);
    wanted.port = 6001;
    const lomex::DiscoveryPacket set = lomex::MakeSetRequest(wanted, lomex::SetRequestChannel::Network);
    pc.SendTo(simPort, set);
    // Takes the answer to the set off the socket. Left there, it would be mistaken for an answer
    // given during the restart.
    ASSERT_TRUE(pc.Receive());
    pc.SendTo(simPort, lomex::MakeSetCommit(set));
    ASSERT_TRUE(sim.WaitForLine("commit "));

    // Has to arrive within the 800 ms of the restart that the commit began.
    pc.SendTo(simPort, lomex::MakeSearchRequest());
    const auto deaf = sim.WaitForLine("ignored ");
    ASSERT_TRUE(deaf);
    EXPECT_NE(deaf->find("reason=restarting"), std::string::npos) << *deaf;
    const auto restarted = sim.WaitForLine("restarted ");
    ASSERT_TRUE(restarted);
    // The port set before the restart is in force after it. The spaces on both sides keep 6001
    // from matching as part of a longer number.
    EXPECT_NE(restarted->find(" port=6001 "), std::string::npos) << *restarted;
    EXPECT_FALSE(pc.Receive(0ms)) << "answered while restarting";

    pc.SendTo(simPort, lomex::MakeSearchRequest());
    // Replies are still sent three times; the first is enough here and the other two stay unread.
    const auto back = pc.Receive();
    ASSERT_TRUE(back);
    EXPECT_EQ(lomex::DecodeReply(back->bytes), wanted);
    EXPECT_EQ(sim.Stop(), 0);
}

} // namespace
