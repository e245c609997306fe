/*
 * Gives the reference figures without the library: a plain read loop for throughput, and a byte
 * answered by a second thread for the round trip. Both put the terminal end into raw mode before
 * any byte is sent. RawRoundTrip keeps its echo thread for its whole life, and Once writes a byte
 * and waits on `answerFd`, which the constructor picks to suit the kind of answer.
 */
#include "RawFloor.h"

#include "PtyPair.h"
#include "WakeEvent.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Without raw mode the terminal would hold input back until a line ends, echo it and translate
// some characters.
void MakeRaw(int fd)
{
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
}

} // namespace

double RawReadLoop(const std::string &stream, bool &intact)
{
    PtyPair pty("COM9");
    MakeRaw(pty.TerminalFd());
    std::vector<char> buffer(2048);
    std::size_t got = 0;
    intact = true;
    const auto start = Clock::now();
    std::thread printer([&] { pty.Send(stream); });
    while (got < stream.size()) {
        pollfd in{pty.TerminalFd(), POLLIN, 0};
        ::poll(&in, 1, -1);
        const ssize_t n = ::read(pty.TerminalFd(), buffer.data(), buffer.size());
        // A failed or empty read is just tried again; the loop ends only by the byte count.
        if (n <= 0) {
            continue;
        }
        const auto count = static_cast<std::size_t>(n);
        intact = intact && got + count <= stream.size() && std::memcmp(buffer.data(), stream.data() + got, count) == 0;
        got += count;
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    printer.join();
    return static_cast<double>(stream.size()) / elapsed.count() / 1e6;
}

// Lives on the heap, so the reference to `answered` that the echo thread holds stays good until
// the destructor has joined it.
struct RawRoundTrip::State {
    PtyPair pty{"COM9"};
    platform::WakeEvent answered;
    std::thread echo;
    int answerFd = -1; // where this thread waits for the answer
};

RawRoundTrip::RawRoundTrip(Answer answer) : m_state(std::make_unique<State>())
{
    MakeRaw(m_state->pty.TerminalFd());
    const int terminal = m_state->pty.TerminalFd();
    const bool overThePty = answer == Answer::OverThePty;
    m_state->answerFd = overThePty ? m_state->pty.PrinterFd() : m_state->answered.Fd();
    const platform::WakeEvent &answered = m_state->answered;
    // Ends when the printer side hangs up: the read then fails.
    m_state->echo = std::thread([terminal, overThePty, &answered] {
        char byte;
        for (;;) {
            pollfd in{terminal, POLLIN, 0};
            if (::poll(&in, 1, -1) < 0 || ::read(terminal, &byte, 1) != 1) {
                return;
            }
            if (!overThePty) {
                answered.Signal();
            } else if (::write(terminal, &byte, 1) != 1) {
                return;
            }
        }
    });
}

RawRoundTrip::~RawRoundTrip()
{
    // Hanging up must come first: the echo thread polls without a time limit, and a join before it
    // would wait forever.
    m_state->pty.HangUp();
    m_state->echo.join();
}

double RawRoundTrip::Once()
{
    char byte = 'x';
    const auto sent = Clock::now();
    if (::write(m_state->pty.PrinterFd(), &byte, 1) != 1) {
        return -1;
    }
    pollfd in{m_state->answerFd, POLLIN, 0};
    if (::poll(&in, 1, 1000) != 1) {
        return -1;
    }
    // The descriptor itself tells which kind of answer was chosen.
    if (m_state->answerFd == m_state->pty.PrinterFd()) {
        if (::read(m_state->answerFd, &byte, 1) != 1) {
            return -1;
        }
    } else {
        // Reset the event, or the next poll would return at once on this old signal.
        m_state->answered.Clear();
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - sent).count();
}
