// What Connection promises, held against each of its kinds alike: raw TCP on loopback, a serial
// port through libBrandel.so on a pseudo-terminal, and a USB printer through libNabrel.so on a
// pseudo-terminal standing in for the printer-class device. The printer either echoes, or has
// stopped reading (and says nothing), or sends a long stream as fast as the link takes it.
#include "Cancellation.h"
#include "EchoRoundTrip.h"
#include "FakePrinter.h"
#include "PtyPair.h"
#include "SendInPieces.h"
#include "SerialConnection.h"
#include "StreamingPrinter.h"
#include "TcpConnection.h"
#include "TemporaryFolder.h"
#include "UniqueFd.h"
#include "UsbConnection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace printer;
using namespace std::chrono_literals;
using platform::posix::Clock;

namespace {

enum class Peer { Echoes, StopsReading, ReadsPartThenStops, Streams };

// What a printer that stops reading part-way reads first: not a whole number of any link's pieces.
constexpr std::size_t kReadBeforeStopping = 3000;

// More than every buffer between us and a printer that stopped holds (a loopback socket's send
// buffer grows to 4 MiB).
constexpr std::size_t kMoreThanBuffered = 16 << 20;

// Scheduling and sanitizers on a busy machine; never part of what is promised.
constexpr auto kMargin = 1s;
// What "at once" allows for the same.
constexpr auto kAtOnce = 500ms;

// Whatever reaches `fd` until nothing more came for `quiet`.
std::size_t ReadUntilQuiet(int fd, std::chrono::milliseconds quiet = 300ms)
{
    std::size_t got = 0;
    char buffer[4096];
    while (platform::posix::WaitFor(fd, POLLIN, Clock::now() + quiet).revents != 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// The printer's side of a link that reads the first kReadBeforeStopping bytes it is sent, then
// nothing more until asked what it got in all.
class PartReader {
public:
    explicit PartReader(int fd) : m_fd(fd), m_thread([this] { Run(); }) {}
    ~PartReader() { Join(); }
    PartReader(const PartReader &) = delete;
    PartReader &operator=(const PartReader &) = delete;

    // When it read its last byte.
    Clock::time_point StoppedAt()
    {
        Join();
        return m_stoppedAt;
    }
    // What it read, and what reached it since.
    std::size_t GotInAll()
    {
        Join();
        struct stat status {};
        int waiting = 0;
        // A socket is only looked at: reading would let what the sender still queues flow on.
        if (::fstat(m_fd, &status) == 0 && S_ISSOCK(status.st_mode) && ::ioctl(m_fd, FIONREAD, &waiting) == 0)
            return m_read + static_cast<std::size_t>(waiting);
        return m_read + ReadUntilQuiet(m_fd);
    }

private:
    void Run()
    {
        char buffer[512];
        const auto giveUp = Clock::now() + 10s;
        while (m_read < kReadBeforeStopping && platform::posix::WaitFor(m_fd, POLLIN, giveUp).revents != 0) {
            const ssize_t n = ::read(m_fd, buffer, std::min(sizeof buffer, kReadBeforeStopping - m_read));
            if (n <= 0)
                break;
            m_read += static_cast<std::size_t>(n);
        }
        m_stoppedAt = Clock::now();
    }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    const int m_fd;
    std::size_t m_read = 0;          // the thread's until joined
    Clock::time_point m_stoppedAt{}; // likewise
    std::thread m_thread;
};

// A listener on loopback that takes connections into its backlog and never reads them, with a
// receive buffer too small to hide that. Once `backlog` + 1 connections wait there, it answers
// no more.
class DeafListener {
public:
    // `receiveBuffer` 0 leaves the system's.
    explicit DeafListener(int backlog = 1, int receiveBuffer = 4096)
        : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (!m_socket ||
            (receiveBuffer > 0 &&
             ::setsockopt(m_socket.Get(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer) != 0) ||
            ::bind(m_socket.Get(), reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_socket.Get(), backlog) != 0 ||
            ::getsockname(m_socket.Get(), reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("no loopback listener");
        m_port = ntohs(address.sin_port);
    }
    std::uint16_t Port() const { return m_port; }
    // The printer's end of a connection waiting in the backlog.
    platform::posix::UniqueFd Accept() const
    {
        platform::posix::UniqueFd accepted(::accept4(m_socket.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!accepted)
            throw std::runtime_error("no connection to take in");
        return accepted;
    }

private:
    platform::posix::UniqueFd m_socket;
    std::uint16_t m_port = 0;
};

// What a streaming printer sends: long enough that it still sends while the test looks, with
// every position told apart by its neighbours.
const std::string &LongStream(std::size_t length)
{
    static std::map<std::size_t, std::string> streams;
    auto [at, made] = streams.try_emplace(length);
    if (made)
        at->second = Pattern(length);
    return at->second;
}

class TcpLink {
public:
    static constexpr const char *kName = "Tcp";
    // How long after its deadline a Send may end.
    static constexpr auto kLateBy = 0ms;
    // More than the socket buffers of both ends hold (4 and 6 MiB on loopback).
    static constexpr std::size_t kStreamLength = 32 << 20;

    explicit TcpLink(Peer peer)
    {
        std::uint16_t port = 0;
        if (peer == Peer::Echoes) {
            m_printer.emplace(FakePrinter::Script{{}, true});
            port = m_printer->Port();
        } else {
            // A stream goes to a connection the listener takes in; a printer that stopped reading
            // is never taken in.
            m_deaf.emplace(1, peer == Peer::Streams ? 0 : 4096);
            port = m_deaf->Port();
        }
        m_connection.emplace(TcpPortSpec{"127.0.0.1", port}, Clock::now() + 5s);
        if (peer == Peer::Streams || peer == Peer::ReadsPartThenStops)
            m_accepted = m_deaf->Accept();
        if (peer == Peer::Streams)
            m_streamer.emplace(m_accepted.Get(), LongStream(kStreamLength));
        if (peer == Peer::ReadsPartThenStops)
            m_reader.emplace(m_accepted.Get());
    }
    Connection &Get() { return *m_connection; }
    const StreamingPrinter &Streamer() const { return *m_streamer; }
    PartReader &Reader() { return *m_reader; }

private:
    std::optional<FakePrinter> m_printer;
    std::optional<DeafListener> m_deaf;
    std::optional<TcpConnection> m_connection;
    platform::posix::UniqueFd m_accepted;
    std::optional<StreamingPrinter> m_streamer; // ends first, before its reader goes
    std::optional<PartReader> m_reader;
};

class SerialLink {
public:
    static constexpr const char *kName = "Serial";
    // The library waits a second for each byte, and nothing ends that wait early.
    static constexpr auto kLateBy = 1s;

    // More than a pseudo-terminal and the library's two queues of 64 KiB hold.
    static constexpr std::size_t kStreamLength = 1 << 20;

    explicit SerialLink(Peer peer) : m_pty("COM7")
    {
        if (peer == Peer::Echoes)
            m_printer.emplace(FakePrinter::Script{{}, true}, m_pty.PrinterFd());
        SerialPortSpec spec;
        spec.name = "COM7";
        spec.baudRate = 115200;
        m_connection.emplace(spec);
        // Only once the library made the line raw: before, the terminal would change the bytes.
        if (peer == Peer::Streams)
            m_streamer.emplace(m_pty.PrinterFd(), LongStream(kStreamLength));
        if (peer == Peer::ReadsPartThenStops)
            m_reader.emplace(m_pty.PrinterFd());
    }
    Connection &Get() { return *m_connection; }
    const StreamingPrinter &Streamer() const { return *m_streamer; }
    PartReader &Reader() { return *m_reader; }

private:
    PtyPair m_pty;
    std::optional<FakePrinter> m_printer;
    std::optional<SerialConnection> m_connection;
    std::optional<StreamingPrinter> m_streamer;
    std::optional<PartReader> m_reader;
};

class UsbLink {
public:
    static constexpr const char *kName = "Usb";
    static constexpr auto kLateBy = 0ms;
    static constexpr std::size_t kStreamLength = 1 << 20;

    explicit UsbLink(Peer peer) : m_devices("usb-devices"), m_pty(PtyPair::Raw{})
    {
        std::filesystem::create_symlink(m_pty.DevicePath(), m_devices.Path() / "lp0");
        // The stand-in does not answer the printer-class request; the link reads its ID beside it.
        std::ofstream(m_devices.Path() / "lp0.device-id") << "MFG:Test;MDL:ZENTA30H;CMD:ESC/POS;\n";
        ::setenv("NABREL_DEVICE_DIR", m_devices.Path().c_str(), 1);
        if (peer == Peer::Echoes)
            m_printer.emplace(FakePrinter::Script{{}, true}, m_pty.PrinterFd());
        m_connection.emplace(UsbPortSpec{"ZENTA30H"});
        if (peer == Peer::Streams)
            m_streamer.emplace(m_pty.PrinterFd(), LongStream(kStreamLength));
        if (peer == Peer::ReadsPartThenStops)
            m_reader.emplace(m_pty.PrinterFd());
    }
    ~UsbLink()
    {
        m_streamer.reset();
        m_reader.reset();
        // A printer that reads again ends the library's write in flight at once, rather than at
        // its stall limit, so closing does not wait for that.
        if (!m_printer)
            m_printer.emplace(FakePrinter::Script{}, m_pty.PrinterFd());
        m_connection.reset();
        ::unsetenv("NABREL_DEVICE_DIR");
    }
    UsbLink(const UsbLink &) = delete;
    UsbLink &operator=(const UsbLink &) = delete;
    Connection &Get() { return *m_connection; }
    const StreamingPrinter &Streamer() const { return *m_streamer; }
    PartReader &Reader() { return *m_reader; }

private:
    TemporaryFolder m_devices;
    PtyPair m_pty;
    std::optional<FakePrinter> m_printer;
    std::optional<UsbConnection> m_connection;
    std::optional<StreamingPrinter> m_streamer;
    std::optional<PartReader> m_reader;
};

struct LinkNames {
    template <typename Link> static std::string GetName(int) { return Link::kName; }
};

// How far a send got by its own count, from the end of its message: "(N of M bytes sent)", or
// "(at least N of M bytes sent)" where the end of a write is not known.
struct SentCount {
    std::size_t sent = 0;
    bool atLeast = false;
};

std::optional<SentCount> SentCountOf(const std::string &message, std::size_t total)
{
    const std::string end = " of " + std::to_string(total) + " bytes sent)";
    std::size_t open = message.rfind(" (");
    if (!message.ends_with(end) || open == std::string::npos)
        return std::nullopt;
    open += 2;
    SentCount count;
    if (message.compare(open, 9, "at least ") == 0) {
        count.atLeast = true;
        open += 9;
    }
    const std::string digits = message.substr(open, message.size() - end.size() - open);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    count.sent = std::stoull(digits);
    return count;
}

// The count a failed send said against what the printer got: the same, or where the end of a
// write is not known, no more than that and at most one write of the link (4 KiB) less.
void ExpectCountOfWhatThePrinterGot(const std::string &message, std::size_t total, std::size_t got)
{
    const std::optional<SentCount> count = SentCountOf(message, total);
    ASSERT_TRUE(count) << message;
    EXPECT_GE(got, kReadBeforeStopping) << message;
    if (count->atLeast) {
        EXPECT_LE(count->sent, got) << message;
        EXPECT_LE(got, count->sent + 4096) << message;
    } else {
        EXPECT_EQ(count->sent, got) << message;
    }
}

// Progress as SendInPieces tells it, checked to only ever grow.
struct ProgressSeen {
    std::size_t last = 0;
    std::size_t total = 0;
    bool grows = true;

    SendProgress Recorder()
    {
        return [this](std::size_t sent, std::size_t of) {
            grows = grows && sent > last;
            last = sent;
            total = of;
        };
    }
};

} // namespace

template <typename Link> class ConnectionContract : public testing::Test {
};

using Links = testing::Types<TcpLink, SerialLink, UsbLink>;
TYPED_TEST_SUITE(ConnectionContract, Links, LinkNames);

TYPED_TEST(ConnectionContract, EveryByteValueGoesOutAndComesBackUnchanged)
{
    TypeParam link(Peer::Echoes);
    EXPECT_EQ(EchoRoundTrip(link.Get(), 16), EveryByteValue(16));

    // In pieces too, with their progress.
    const std::vector<std::uint8_t> all = EveryByteValue(16);
    ProgressSeen progress;
    SendInPieces(link.Get(), all, progress.Recorder());
    EXPECT_TRUE(progress.grows);
    EXPECT_EQ(progress.last, all.size());
    EXPECT_EQ(progress.total, all.size());
    std::vector<std::uint8_t> back;
    std::uint8_t buffer[700];
    while (back.size() < all.size()) {
        const std::size_t n = link.Get().Receive(buffer, Clock::now() + 5s);
        if (n == 0)
            break;
        back.insert(back.end(), buffer, buffer + n);
    }
    EXPECT_EQ(back, all);
}

// A printer that stopped reading part-way: the send ends by its deadline or at the stall limit,
// saying how much went, which is what the printer got (not what went into buffers on the way).
TYPED_TEST(ConnectionContract, SendToAPrinterThatStoppedReadingEndsByItsDeadlineSayingHowMuchWent)
{
    TypeParam link(Peer::ReadsPartThenStops);
    const std::vector<std::uint8_t> block(kMoreThanBuffered, 'x');
    const auto deadline = Clock::now() + 1s;
    std::string message;
    try {
        link.Get().Send(block, deadline);
        ADD_FAILURE() << "all of it went out";
    } catch (const OperationCancelled &error) {
        ADD_FAILURE() << error.what();
    } catch (const ConnectionError &error) {
        message = error.what();
    }
    EXPECT_LT(Clock::now(), deadline + TypeParam::kLateBy + kMargin);
    EXPECT_THAT(message, testing::StartsWith(link.Get().Describe() + ": the printer did not take the data in time ("));
    ExpectCountOfWhatThePrinterGot(message, block.size(), link.Reader().GotInAll());
}

TYPED_TEST(ConnectionContract, SendInPiecesToAPrinterThatStoppedReadingSaysSoWithinTheStallLimit)
{
    TypeParam link(Peer::ReadsPartThenStops);
    const std::vector<std::uint8_t> block(kMoreThanBuffered, 'x');
    ProgressSeen progress;
    std::string message;
    try {
        SendInPieces(link.Get(), block, progress.Recorder());
        ADD_FAILURE() << "all of it went out";
    } catch (const OperationCancelled &error) {
        ADD_FAILURE() << error.what();
    } catch (const ConnectionError &error) {
        message = error.what();
    }
    // The stall limit after the printer stopped: not sooner, since a slow printer is not a stopped
    // one, and not much later.
    const auto quiet = Clock::now() - link.Reader().StoppedAt();
    EXPECT_GE(quiet, kStallTime);
    EXPECT_LT(quiet, kStallTime + TypeParam::kLateBy + kMargin);
    EXPECT_THAT(message, testing::StartsWith(link.Get().Describe() + ": the printer stopped taking data ("));
    ExpectCountOfWhatThePrinterGot(message, block.size(), link.Reader().GotInAll());
    // Progress said at least as much, and only ever grew.
    const std::optional<SentCount> count = SentCountOf(message, block.size());
    EXPECT_TRUE(progress.grows);
    EXPECT_GE(progress.last, count ? count->sent : block.size());
    EXPECT_LT(progress.last, block.size());
}

TYPED_TEST(ConnectionContract, ReceiveWithNothingComingReturnsNothingAtItsDeadline)
{
    TypeParam link(Peer::StopsReading);
    std::uint8_t buffer[16];
    const auto deadline = Clock::now() + 300ms;
    EXPECT_EQ(link.Get().Receive(buffer, deadline), 0u);
    EXPECT_GE(Clock::now(), deadline);
    EXPECT_LT(Clock::now(), deadline + kMargin);
}

// A Cancel from another thread ends what waits on the printer within a second, whatever it does.
TYPED_TEST(ConnectionContract, CancelFromAnotherThreadEndsASendOrReceiveThatWaits)
{
    const std::vector<std::uint8_t> block(kMoreThanBuffered, 'x');
    const struct {
        const char *what;
        std::chrono::milliseconds waitingFor; // before the Cancel: long enough to be stuck
        std::function<void(Connection &)> run;
        std::string after; // what the message says after the port
    } cases[] = {
        {"Send", 1500ms, [&](Connection &c) { c.Send(block, Clock::now() + 30s); }, ": cancelled"},
        {"SendInPieces", 1500ms, [&](Connection &c) { SendInPieces(c, block); }, ": cancelled ("},
        {"Receive", 300ms,
         [](Connection &c) {
             std::uint8_t buffer[16];
             c.Receive(buffer, Clock::now() + 30s);
         },
         ": cancelled"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TypeParam link(Peer::StopsReading);
        Cancellation cancel;
        link.Get().SetCancellation(&cancel);
        std::atomic<Clock::rep> cancelledAt{0};
        std::thread canceller([&] {
            std::this_thread::sleep_for(c.waitingFor);
            cancelledAt = Clock::now().time_since_epoch().count();
            cancel.Cancel();
        });
        std::string message;
        try {
            c.run(link.Get());
        } catch (const OperationCancelled &error) {
            message = error.what();
        } catch (const ConnectionError &error) {
            ADD_FAILURE() << "not cancelled: " << error.what();
        }
        const auto ended = Clock::now();
        canceller.join();
        EXPECT_THAT(message, testing::StartsWith(link.Get().Describe() + c.after));
        EXPECT_LT(ended - Clock::time_point(Clock::duration(cancelledAt.load())), 1s + kMargin / 2);
    }
}

// Before each question the link drops what came unasked: only what had come when it began, without
// waiting, even while the printer keeps sending. What the printer sends after comes whole, in order.
TYPED_TEST(ConnectionContract, DiscardDropsWhatHadComeAtOnceAndLeavesWhatFollows)
{
    TypeParam link(Peer::Streams);
    const std::string &stream = LongStream(TypeParam::kStreamLength);
    // Until every buffer between is full and the printer waits for room.
    std::size_t arrived = 0;
    for (const auto giveUp = Clock::now() + 5s; Clock::now() < giveUp;) {
        arrived = link.Streamer().Sent();
        std::this_thread::sleep_for(200ms);
        if (arrived > 0 && link.Streamer().Sent() == arrived)
            break;
    }
    ASSERT_GT(arrived, 0u);
    ASSERT_LT(arrived, stream.size()) << "the printer sent everything: nothing is left to keep";

    const auto started = Clock::now();
    link.Get().Discard();
    const auto took = Clock::now() - started;

    std::string rest;
    std::vector<std::uint8_t> buffer(1 << 16);
    while (const std::size_t n = link.Get().Receive(buffer, Clock::now() + 1s))
        rest.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_LE(rest.size(), stream.size());
    const std::size_t dropped = stream.size() - rest.size();
    EXPECT_GT(dropped, 0u) << "what had come is still there";
    EXPECT_LE(dropped, arrived) << "it dropped what came after it began";
    EXPECT_TRUE(rest == std::string_view(stream).substr(dropped)) << "what followed is not the rest of the stream";
    EXPECT_LT(took, kAtOnce);
}

// A Send that gave up may leave its last piece going out (USB): dropping what came must not wait
// for that.
TYPED_TEST(ConnectionContract, DiscardAfterASendThatGaveUpReturnsAtOnce)
{
    TypeParam link(Peer::StopsReading);
    const std::vector<std::uint8_t> block(kMoreThanBuffered, 'x');
    EXPECT_THROW(link.Get().Send(block, Clock::now() + 300ms), ConnectionError);
    const auto started = Clock::now();
    link.Get().Discard();
    EXPECT_LT(Clock::now() - started, kAtOnce);
}

// A connect waits for an answer as long as any other wait: a Cancel ends it too.
TEST(ConnectionContractTcp, CancelEndsAConnectToAPrinterThatDoesNotAnswer)
{
    const DeafListener listener(0);
    const TcpPortSpec spec{"127.0.0.1", listener.Port()};
    // The first connection fills the backlog; the next one's SYN goes unanswered.
    const TcpConnection first(spec, Clock::now() + 5s);
    Cancellation cancel;
    std::atomic<Clock::rep> cancelledAt{0};
    std::thread canceller([&] {
        std::this_thread::sleep_for(300ms);
        cancelledAt = Clock::now().time_since_epoch().count();
        cancel.Cancel();
    });
    std::string message;
    try {
        const TcpConnection second(spec, Clock::now() + 30s, &cancel);
        ADD_FAILURE() << "connected to a full backlog";
    } catch (const OperationCancelled &error) {
        message = error.what();
    } catch (const ConnectionError &error) {
        ADD_FAILURE() << "not cancelled: " << error.what();
    }
    const auto ended = Clock::now();
    canceller.join();
    EXPECT_EQ(message, FormatPortSpec(spec) + ": cancelled");
    EXPECT_LT(ended - Clock::time_point(Clock::duration(cancelledAt.load())), 1s + kMargin / 2);
}
