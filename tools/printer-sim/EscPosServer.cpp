#include "EscPosServer.h"

#include "PollUntil.h"
#include "ReceiptRenderer.h"
#include "RetryOnInterrupt.h"
#include "UniqueFd.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace printersim {
namespace {

using platform::posix::Clock;
using platform::posix::RetryOnInterrupt;
using platform::posix::UniqueFd;

// A pseudo-terminal whose terminal end nobody has open reports a hang-up without pause; then
// the printer looks again after this long.
constexpr std::chrono::milliseconds kNobodyThereInterval{10};

void PrintEvent(const std::string &event)
{
    std::printf("%s\n", event.c_str());
    std::fflush(stdout);
}

enum class Served { Closed, Stopped, Failed };

class Session {
public:
    Session(const EscPosOptions &options, int stopFd)
        : m_options(options), m_stopFd(stopFd),
          m_printer(options.state, options.identity, options.answers, options.nvMemory)
    {
        m_printer.PauseForMemoryWrites(options.nvWrite.count() > 0);
        // The picture's paper is the printer's own once it keeps one; --paper is its first.
        m_printer.UserSetup() = UserSetupMemory(options.paperDots == 384 ? 58 : 80);
        m_printer.UserSetup().Lock(options.settingsLocked);
        if (!options.statePath.empty() && !m_printer.UserSetup().UseStateFile(options.statePath, m_stateError))
            std::fprintf(stderr, "printer-sim: %s\n", m_stateError.c_str());
        if (options.stallDownloadAfter)
            m_printer.StallFirmwareAfter(*options.stallDownloadAfter);
        if (!options.logPath.empty())
            m_log.open(options.logPath, std::ios::binary | std::ios::app);
        if (!options.renderPath.empty()) {
            m_renderer = std::make_unique<ReceiptRenderer>(m_printer.UserSetup().PaperMm() == 58 ? 384 : 576);
            DrawWithKeptSettings();
        }
    }

    bool LogOpen() const { return m_options.logPath.empty() || m_log.is_open(); }
    bool StateRead() const { return m_stateError.empty(); }

    // The blank roll, so a bad --render path shows at the start.
    bool PictureWritable() { return !m_renderer || SavePicture(false); }

    // Reads commands from `stream` and answers them until it closes or the program stops.
    Served Serve(int stream, bool socket)
    {
        const Served served = ServeUntilDone(stream, socket);
        m_printer.HostGone();
        if (m_unsaved)
            SavePicture();
        return served;
    }

private:
    Served ServeUntilDone(int stream, bool socket)
    {
        for (;;) {
            pollfd fds[2] = {{stream, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
            if (platform::posix::PollUntil(fds, platform::posix::kNoDeadline).error != 0)
                return Served::Failed;
            if (fds[1].revents != 0)
                return Served::Stopped;
            char buffer[4096];
            // With --baud, the bytes of a twentieth of a second at a time, then the time the line
            // takes for them: a host that sends faster fills the line and waits, as on a real one.
            const std::size_t wanted =
                m_options.baud > 0 ? std::clamp<std::size_t>(m_options.baud / 200, 1, sizeof buffer) : sizeof buffer;
            const ssize_t n = RetryOnInterrupt([&] { return ::read(stream, buffer, wanted); });
            if (n < 0 && errno == EIO && !socket) {
                m_printer.HostGone(); // nobody has the terminal end open
                if (platform::posix::WaitFor(m_stopFd, POLLIN, Clock::now() + kNobodyThereInterval).revents != 0)
                    return Served::Stopped;
                continue;
            }
            if (n < 0 && errno == EAGAIN)
                continue;
            if (n < 0)
                return Served::Failed;
            if (n == 0)
                return Served::Closed;
            const std::string_view bytes(buffer, static_cast<std::size_t>(n));
            if (m_log.is_open())
                m_log.write(bytes.data(), n).flush();
            if (m_options.baud > 0 &&
                platform::posix::WaitFor(
                    m_stopFd, POLLIN,
                    Clock::now() + std::chrono::microseconds(static_cast<long long>(n) * 10'000'000 / m_options.baud))
                        .revents != 0)
                return Served::Stopped;
            std::string answer = m_printer.Receive(bytes);
            PrintEvent("received " + std::to_string(n) + " bytes");
            if (m_renderer) {
                m_renderer->Feed(bytes);
                m_unsaved = true;
            }
            for (;;) {
                if (const std::optional<Served> ended = Answer(stream, socket, answer))
                    return *ended;
                if (!m_printer.WritingMemory())
                    break;
                // Busy: the stream is not read meanwhile, so what the host sends waits in the line.
                PrintEvent("writing its memory for " + std::to_string(m_options.nvWrite.count()) + " ms");
                if (platform::posix::WaitFor(m_stopFd, POLLIN, Clock::now() + m_options.nvWrite).revents != 0)
                    return Served::Stopped;
                answer = m_printer.EndMemoryWrite();
                PrintEvent("memory written");
            }
            if (m_printer.Restarting() && !Restart(stream))
                return Served::Stopped;
            // The picture is written after the answer, once a burst of data ends.
            if (m_unsaved && (platform::posix::WaitFor(stream, POLLIN, Clock::now()).revents & POLLIN) == 0)
                SavePicture();
        }
    }

    // The paper stays the roll it started with; the code page and density follow the settings.
    void DrawWithKeptSettings()
    {
        if (m_renderer)
            m_renderer->UsePrinterSettings(m_printer.UserSetup().CodePage(), m_printer.UserSetup().Density());
    }

    // A restarting printer reads what comes and drops it; false when the program stops meanwhile.
    bool Restart(int stream)
    {
        PrintEvent("restarting for " + std::to_string(m_options.restart.count()) + " ms");
        const auto end = Clock::now() + m_options.restart;
        for (;;) {
            pollfd fds[2] = {{stream, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
            platform::posix::PollUntil(fds, end);
            if (fds[1].revents != 0)
                return false;
            if (Clock::now() >= end)
                break;
            char dropped[4096];
            if ((fds[0].revents & POLLIN) != 0 && ::read(stream, dropped, sizeof dropped) > 0)
                continue;
            // A host that went away, a terminal nobody holds: only the wait is left.
            if (fds[0].revents != 0)
                platform::posix::WaitFor(m_stopFd, POLLIN, std::min(end, Clock::now() + kNobodyThereInterval));
        }
        m_printer.EndRestart();
        DrawWithKeptSettings();
        PrintEvent("restarted firmware=" + m_printer.CurrentIdentity().firmware);
        return true;
    }

    // Sends `answer` (if any) after the --slow-ms wait; how serving ends when the host went away
    // or the program stops meanwhile.
    std::optional<Served> Answer(int stream, bool socket, const std::string &answer)
    {
        if (answer.empty())
            return std::nullopt;
        if (m_options.slow.count() > 0 &&
            platform::posix::WaitFor(m_stopFd, POLLIN, Clock::now() + m_options.slow).revents != 0)
            return Served::Stopped;
        if (!Put(stream, answer, socket))
            return Served::Closed;
        PrintEvent("answered " + std::to_string(answer.size()) + " bytes");
        return std::nullopt;
    }

    // Written beside the picture and renamed over it, so a viewer never reads half a file.
    // `announce`: an event line for it; the blank roll at the start has none, as the first line
    // says where the printer is reached.
    bool SavePicture(bool announce = true)
    {
        const std::string part = m_options.renderPath + ".part";
        m_unsaved = false;
        if (!m_renderer->SavePng(part) || std::rename(part.c_str(), m_options.renderPath.c_str()) != 0) {
            std::fprintf(stderr, "printer-sim: cannot write the picture %s\n", m_options.renderPath.c_str());
            return false;
        }
        if (announce)
            PrintEvent("rendered " + m_options.renderPath);
        return true;
    }

    static bool Put(int stream, const std::string &bytes, bool socket)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = RetryOnInterrupt([&] {
                return socket ? ::send(stream, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL)
                              : ::write(stream, bytes.data() + sent, bytes.size() - sent);
            });
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    const EscPosOptions &m_options;
    int m_stopFd;
    EscPosPrinter m_printer;
    std::ofstream m_log;
    std::unique_ptr<ReceiptRenderer> m_renderer; // with --render
    std::string m_stateError;                    // --state could not be read or written
    bool m_unsaved = false;
};

int ServeTcp(const EscPosOptions &options, int stopFd, Session &session)
{
    UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(*options.tcpPort);
    const int on = 1;
    if (!listener || ::inet_pton(AF_INET, options.bindAddress.c_str(), &address.sin_addr) != 1 ||
        ::setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(listener.Get(), reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener.Get(), 1) != 0) {
        std::fprintf(stderr, "printer-sim: cannot listen on %s:%u: %s\n", options.bindAddress.c_str(),
                     static_cast<unsigned>(*options.tcpPort), std::strerror(errno));
        return 1;
    }
    socklen_t length = sizeof address;
    ::getsockname(listener.Get(), reinterpret_cast<sockaddr *>(&address), &length);
    PrintEvent("listening tcp=" + options.bindAddress + ":" + std::to_string(ntohs(address.sin_port)));
    // One host at a time, as a printer's raw port takes them.
    for (;;) {
        pollfd fds[2] = {{listener.Get(), POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (platform::posix::PollUntil(fds, platform::posix::kNoDeadline).error != 0)
            return 1;
        if (fds[1].revents != 0)
            break;
        const UniqueFd connection(
            RetryOnInterrupt([&] { return ::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC); }));
        if (!connection)
            continue;
        PrintEvent("connected");
        const Served served = session.Serve(connection.Get(), true);
        PrintEvent("disconnected");
        if (served == Served::Stopped)
            break;
    }
    PrintEvent("stopped");
    return 0;
}

int ServePty(const EscPosOptions &options, Session &session)
{
    UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    const char *name = master ? ::ptsname(master.Get()) : nullptr;
    if (!master || ::grantpt(master.Get()) != 0 || ::unlockpt(master.Get()) != 0 || name == nullptr) {
        std::fprintf(stderr, "printer-sim: cannot make a pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    const std::string device = name;
    std::error_code error;
    const std::string link = options.usbFolder.empty() ? options.link : options.usbFolder + "/lp0";
    // The USB link reads a printer's device ID from the driver; a stand-in names it beside itself.
    const std::string deviceIdFile = options.usbFolder.empty() ? std::string() : link + ".device-id";
    // A printer-class device passes bytes as they are; the serial library makes its terminal raw
    // itself, the USB link does not. So the stand-in's terminal is raw, held so by this end.
    UniqueFd rawTerminal;
    if (!deviceIdFile.empty()) {
        rawTerminal = UniqueFd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        termios settings{};
        bool raw = rawTerminal && ::tcgetattr(rawTerminal.Get(), &settings) == 0;
        if (raw) {
            ::cfmakeraw(&settings);
            raw = ::tcsetattr(rawTerminal.Get(), TCSANOW, &settings) == 0;
        }
        if (!raw) {
            std::fprintf(stderr, "printer-sim: cannot make %s raw: %s\n", device.c_str(), std::strerror(errno));
            return 1;
        }
    }
    if (!link.empty()) {
        // Only a link of ours is replaced, never a file someone else keeps there.
        if (std::filesystem::is_symlink(link, error))
            std::filesystem::remove(link, error);
        std::filesystem::create_symlink(device, link, error);
        if (error) {
            std::fprintf(stderr, "printer-sim: cannot link %s: %s\n", link.c_str(), error.message().c_str());
            return 1;
        }
    }
    if (!deviceIdFile.empty()) {
        std::ofstream id(deviceIdFile, std::ios::trunc);
        id << "MFG:" << options.identity.maker << ";MDL:" << options.identity.model << ";CMD:ESC/POS;\n";
        if (!id.flush()) {
            std::fprintf(stderr, "printer-sim: cannot write %s\n", deviceIdFile.c_str());
            std::filesystem::remove(link, error);
            return 1;
        }
    }
    PrintEvent("listening pty=" + device + (link.empty() ? "" : " link=" + link));
    // The terminal end is opened and closed by whoever talks to the printer; the printer stays.
    while (session.Serve(master.Get(), false) == Served::Closed) {
    }
    if (!link.empty())
        std::filesystem::remove(link, error);
    if (!deviceIdFile.empty())
        std::filesystem::remove(deviceIdFile, error);
    PrintEvent("stopped");
    return 0;
}

} // namespace

int RunEscPos(const EscPosOptions &options, int stopFd)
{
    Session session(options, stopFd);
    if (!session.LogOpen()) {
        std::fprintf(stderr, "printer-sim: cannot write the log %s\n", options.logPath.c_str());
        return 1;
    }
    if (!session.PictureWritable() || !session.StateRead())
        return 1;
    return options.tcpPort ? ServeTcp(options, stopFd, session) : ServePty(options, session);
}

} // namespace printersim
