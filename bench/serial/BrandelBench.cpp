// brandel_bench [megabytes, default 32]: receive throughput through libBrandel.so on a
// pseudo-terminal pair against a raw read loop on the same kind of pair (the
// floor), checked byte by byte, and the latency from the printer's write to
// the handler's WM_SERIAL_RECEIVED.
#include "Brandel.h"

#include "PtyPair.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The printer side: sends the whole stream in blocks, as fast as the terminal takes it.
std::thread StartPrinter(const PtyPair &pty, const std::string &stream)
{
    return std::thread([&pty, &stream] { pty.Send(stream); });
}

// The floor: poll and read 2048 bytes at a time from the terminal end.
double RawLoop(const std::string &stream, bool &intact)
{
    PtyPair pty("COM3");
    termios t{};
    ::tcgetattr(pty.TerminalFd(), &t);
    ::cfmakeraw(&t);
    ::tcsetattr(pty.TerminalFd(), TCSANOW, &t);

    std::vector<char> buffer(2048);
    std::size_t got = 0;
    intact = true;
    const auto start = Clock::now();
    std::thread printer = StartPrinter(pty, stream);
    while (got < stream.size()) {
        pollfd in{pty.TerminalFd(), POLLIN, 0};
        ::poll(&in, 1, -1);
        const ssize_t n = ::read(pty.TerminalFd(), buffer.data(), buffer.size());
        if (n <= 0) {
            continue;
        }
        intact = intact && std::memcmp(buffer.data(), stream.data() + got, static_cast<std::size_t>(n)) == 0;
        got += static_cast<std::size_t>(n);
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    printer.join();
    return static_cast<double>(stream.size()) / elapsed.count() / 1e6;
}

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
    reader->lastMessage = Clock::now();
    ++reader->messages;
    for (;;) {
        const int n = DLLfunc_Serial_ReadData(reader->buffer.data(), static_cast<unsigned>(reader->buffer.size()));
        if (n <= 0) {
            return 0;
        }
        const auto count = static_cast<std::size_t>(n);
        reader->intact = reader->intact && reader->got + count <= reader->stream->size() &&
                         std::memcmp(reader->buffer.data(), reader->stream->data() + reader->got, count) == 0;
        reader->got += count;
    }
}

void Pump(HWND window)
{
    pollfd in{MessageWindowFd(window), POLLIN, 0};
    if (::poll(&in, 1, 1000) == 1) {
        DispatchWindowMessages(window);
    }
}

double ThroughLibrary(const std::string &stream, bool &intact, std::size_t &messages)
{
    PtyPair pty("COM3");
    Reader reader;
    reader.stream = &stream;
    HWND window = CreateMessageWindow(OnReceived, &reader);
    if (DLLfunc_Serial_OPEN(window, "COM3", 115200, 8) != 1) {
        std::fprintf(stderr, "open failed\n");
        std::exit(1);
    }
    const auto start = Clock::now();
    std::thread printer = StartPrinter(pty, stream);
    while (reader.got < stream.size()) {
        Pump(window);
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    printer.join();
    DLLfunc_Serial_Close();
    DestroyWindow(window);
    intact = reader.intact && reader.got == stream.size();
    messages = reader.messages;
    return static_cast<double>(stream.size()) / elapsed.count() / 1e6;
}

void Latency(int rounds)
{
    PtyPair pty("COM3");
    Reader reader;
    const std::string one = "x";
    reader.stream = &one;
    HWND window = CreateMessageWindow(OnReceived, &reader);
    if (DLLfunc_Serial_OPEN(window, "COM3", 115200, 8) != 1) {
        std::fprintf(stderr, "open failed\n");
        std::exit(1);
    }
    std::vector<double> micros;
    for (int i = 0; i < rounds; ++i) {
        reader.got = 0;
        const auto sent = Clock::now();
        pty.Send(one);
        while (reader.got == 0) {
            Pump(window);
        }
        micros.push_back(std::chrono::duration<double, std::micro>(reader.lastMessage - sent).count());
    }
    DLLfunc_Serial_Close();
    DestroyWindow(window);
    std::sort(micros.begin(), micros.end());
    std::printf("latency, printer write to handler message (%d rounds): median %.1f us, p99 %.1f us\n", rounds,
                micros[micros.size() / 2], micros[micros.size() * 99 / 100]);
}

} // namespace

int main(int argc, char **argv)
{
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 32;
    std::string stream(megabytes << 20, '\0');
    for (std::size_t i = 0; i < stream.size(); ++i) {
        stream[i] = static_cast<char>(i % 251);
    }
    // Best of five each, interleaved, so both meet the same machine.
    double raw = 0;
    double library = 0;
    bool rawIntact = true;
    bool libraryIntact = true;
    std::size_t messages = 0;
    for (int run = 0; run < 5; ++run) {
        bool intact = false;
        raw = std::max(raw, RawLoop(stream, intact));
        rawIntact = rawIntact && intact;
        const double once = ThroughLibrary(stream, intact, messages);
        library = std::max(library, once);
        libraryIntact = libraryIntact && intact;
    }
    std::printf("receive %zu MB: raw read loop %.1f MB/s%s, through libBrandel %.1f MB/s%s, ratio %.1f%%\n", megabytes,
                raw, rawIntact ? "" : " (BYTES LOST)", library, libraryIntact ? "" : " (BYTES LOST)",
                100.0 * library / raw);
    std::printf("  (last run through the library: %zu messages, %.0f bytes each on average)\n", messages,
                static_cast<double>(stream.size()) / static_cast<double>(messages));
    Latency(2000);
    return rawIntact && libraryIntact ? 0 : 1;
}
