/*
 * Times the library from the caller's side: throughput over a long stream and delay for single
 * bytes. Both share OpenPort, which ties a pseudo-terminal to a window whose user data is a
 * Reader. Pump waits for the window and dispatches; OnReceived then drains the port, checks the
 * bytes and advances `got`, which the waiting loops watch. The Reader needs its `stream` set
 * before the first byte is sent, since OnReceived follows that pointer.
 */
#include "LibraryRuns.h"

#include "PtyPair.h"

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Reader {
    const std::string *stream = nullptr;
    std::size_t got = 0;
    std::size_t messages = 0;
    bool intact = true;
    Clock::time_point lastMessage;
    std::vector<char> buffer = std::vector<char>(65536);
};

LRESULT OnReceived(HWND window, unsigned int msg, WPARAM, LPARAM)
{
    auto *reader = static_cast<Reader *>(GetWindowUserData(window));
    if (msg != WM_SERIAL_RECEIVED) {
        return 0;
    }
    // Taken before the read, so the latency leaves out the time spent fetching the bytes.
    reader->lastMessage = Clock::now();
    ++reader->messages;
    for (;;) {
        const int n = DLLfunc_Serial_ReadData(reader->buffer.data(), static_cast<unsigned>(reader->buffer.size()));
        if (n <= 0) {
            return 0;
        }
        const auto count = static_cast<std::size_t>(n);
        // The length test comes first and keeps memcmp inside the stream: with 8 of 10 bytes got,
        // 4 more make 12 and fail at once. Once false, it stays false.
        reader->intact = reader->intact && reader->got + count <= reader->stream->size() &&
                         std::memcmp(reader->buffer.data(), reader->stream->data() + reader->got, count) == 0;
        reader->got += count;
    }
}

// False when no message came within a second.
bool Pump(HWND window)
{
    pollfd in{MessageWindowFd(window), POLLIN, 0};
    if (::poll(&in, 1, 1000) != 1) {
        return false;
    }
    DispatchWindowMessages(window);
    return true;
}

// The port the library opens: a pseudo-terminal named COM3 with a window on this thread.
struct OpenPort {
    explicit OpenPort(Reader &reader) : window(CreateMessageWindow(OnReceived, &reader))
    {
        if (DLLfunc_Serial_OPEN(window, pty.PortName().c_str(), 115200, 8) != 1) {
            std::fprintf(stderr, "brandel_bench: the library did not open %s\n", pty.DevicePath().c_str());
            std::exit(2);
        }
    }
    ~OpenPort()
    {
        // Closed while the window still exists; the pseudo-terminal, a member, goes after this
        // body.
        DLLfunc_Serial_Close();
        DestroyWindow(window);
    }
    OpenPort(const OpenPort &) = delete;
    OpenPort &operator=(const OpenPort &) = delete;

    PtyPair pty{"COM3"};
    HWND window;
};

} // namespace

double LibraryReceive(const std::string &stream, bool &intact, std::size_t &messages)
{
    Reader reader;
    reader.stream = &stream;
    OpenPort port(reader);
    const auto start = Clock::now();
    // Sends from a second thread so that this one can take the bytes out meanwhile.
    std::thread printer([&] { port.pty.Send(stream); });
    // A second of silence also ends the loop; `got` then falls short and `intact` becomes false.
    while (reader.got < stream.size() && Pump(port.window)) {
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    printer.join();
    intact = reader.intact && reader.got == stream.size();
    messages = reader.messages;
    return static_cast<double>(reader.got) / elapsed.count() / 1e6;
}

// Member order matters: the port's window gets the address of `reader`, which must be built before
// it and outlive it.
struct LibraryLatency::State {
    const std::string one = "x";
    Reader reader;
    OpenPort port{reader};

    State() { reader.stream = &one; }
};

LibraryLatency::LibraryLatency() : m_state(std::make_unique<State>()) {}

LibraryLatency::~LibraryLatency() = default;

double LibraryLatency::Once()
{
    Reader &reader = m_state->reader;
    // Back to the start of the one-byte stream, or the next byte would count as running past its
    // end.
    reader.got = 0;
    const auto sent = Clock::now();
    m_state->port.pty.Send(m_state->one);
    while (reader.got == 0) {
        if (!Pump(m_state->port.window)) {
            return -1;
        }
    }
    return std::chrono::duration<double, std::micro>(reader.lastMessage - sent).count();
}
