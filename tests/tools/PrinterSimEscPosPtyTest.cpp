// printer-sim escpos as a program behind a pseudo-terminal, the way a host on a serial port meets
// it: GS r answered down the line, unknown commands in the receipt named on standard error.
#include "PipeLines.h"
#include "PollUntil.h"
#include "RetryOnInterrupt.h"
#include "TemporaryFolder.h"
#include "UniqueFd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::posix::Clock;
using platform::posix::RetryOnInterrupt;
using platform::posix::UniqueFd;
using platform::posix::WaitFor;

constexpr std::chrono::milliseconds kPatience(5000); // only reached on failure

// printer-sim escpos --pty with its standard output and error read by the test; ended on
// destruction.
class EscPosSim {
public:
    // A failed pipe or spawn leaves m_pid at -1 and perhaps an empty reader, with no exception.
    // The failure shows only through Started(), so a caller has to check that before using Out()
    // or Err().
    explicit EscPosSim(std::vector<std::string> args)
    {
        int out[2];
        int err[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            return;
        // The write ends are owned by locals and close when the constructor returns. After that
        // only the child holds them, so the readers meet end of file once it has ended.
        UniqueFd outWrite(out[1]);
        m_out.emplace(UniqueFd(out[0]), kPatience);
        if (::pipe2(err, O_CLOEXEC) != 0)
            return;
        UniqueFd errWrite(err[1]);
        m_err.emplace(UniqueFd(err[0]), kPatience);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // dup2 clears close-on-exec on the copy, so the child keeps its standard output and error
        // while the four pipe descriptors themselves close at exec.
        posix_spawn_file_actions_adddup2(&actions, outWrite.Get(), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errWrite.Get(), STDERR_FILENO);
        // This has to come before argv is filled: inserting moves the strings, and pointers taken
        // earlier would no longer be good.
        args.insert(args.begin(), {PRINTER_SIM_PATH, "escpos", "--pty"});
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, PRINTER_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    EscPosSim(const EscPosSim &) = delete;
    EscPosSim &operator=(const EscPosSim &) = delete;
    ~EscPosSim()
    {
        // Besides there being nothing to end, kill with a pid of -1 would signal every process the
        // test is allowed to signal.
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        static_cast<void>(RetryOnInterrupt([&] { return ::waitpid(m_pid, &status, 0); }));
    }

    PipeLines &Out() { return *m_out; }
    PipeLines &Err() { return *m_err; }
    bool Started() const { return m_pid > 0 && m_out && m_err; }

private:
    pid_t m_pid = -1;
    std::optional<PipeLines> m_out;
    std::optional<PipeLines> m_err;
};

// The terminal of the line printer-sim listens on, raw as a serial port is opened.
UniqueFd OpenRaw(const std::string &device)
{
    UniqueFd fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    termios settings{};
    // Without raw mode the terminal would hold a lone answer byte back until a newline, take 0x03
    // for the interrupt character, and send "\n" as two bytes, which would shift the byte
    // positions the test expects.
    if (fd && ::tcgetattr(fd.Get(), &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(fd.Get(), TCSANOW, &settings);
    }
    return fd;
}

bool Send(int fd, const std::string &bytes)
{
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// What comes back within the patience, up to `count` bytes.
std::string Read(int fd, std::size_t count)
{
    std::string got;
    // One deadline covers the whole read, so bytes that trickle in do not extend it.
    const auto end = Clock::now() + kPatience;
    while (got.size() < count && WaitFor(fd, POLLIN, end).revents != 0) {
        char chunk[16];
        const ssize_t n = RetryOnInterrupt([&] { return ::read(fd, chunk, count - got.size()); });
        if (n <= 0)
            break;
        got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
}

} // namespace

TEST(PrinterSimEscPosPty, AnswersGsRAndNamesUnknownCommandsOfTheReceipt)
{
    const struct {
        const char *state;
        // The expected answer to GS r 1. Paper end, 0x0F, contains the two bits of near end, 0x03,
        // and adds 0x0C.
        char paper;
    } cases[] = {{"", '\x00'}, {"--paper-near-end", '\x03'}, {"--paper-end", '\x0F'}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        TemporaryFolder folder("escpos-pty-test");
        std::vector<std::string> args{"--render", (folder.Path() / "receipt.png").string()};
        if (*c.state != '\0')
            args.emplace_back(c.state);
        EscPosSim sim(args);
        ASSERT_TRUE(sim.Started());
        const auto listening = sim.Out().Next("listening pty=");
        ASSERT_TRUE(listening);
        const std::string device = listening->substr(std::string("listening pty=").size());
        const UniqueFd line = OpenRaw(device);
        ASSERT_TRUE(line) << device;

        ASSERT_TRUE(Send(line.Get(), "\x1Dr\x01"));
        EXPECT_EQ(Read(line.Get(), 1), std::string(1, c.paper));
        ASSERT_TRUE(Send(line.Get(), "\x1Dr\x32"));
        EXPECT_EQ(Read(line.Get(), 1), std::string(1, '\0'));

        // Bytes 6 on: text, an unknown ESC ~ (logged once), text.
        ASSERT_TRUE(Send(line.Get(), "A\x1B~B\x1B~\n"));
        // The two GS r requests took bytes 0 to 5, so "A" is byte 6 and the first ESC is byte 7.
        EXPECT_EQ(sim.Err().Next("printer-sim: passed over"),
                  "printer-sim: passed over unknown command ESC 0x7E at byte 7");
        ASSERT_TRUE(Send(line.Get(), "\x1B\x7F"));
        // The second ESC ~ began at byte 10 and must not be reported: its line would come out of
        // Next() here and fail the comparison. "~" is byte 11 and the line feed byte 12, which
        // puts this ESC at 13.
        EXPECT_EQ(sim.Err().Next("printer-sim: passed over"),
                  "printer-sim: passed over unknown command ESC 0x7F at byte 13");
    }
}
