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
#include <sys/socket.h>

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

enum class Peer { Echoes, StopsReading, Streams };

// More than every buffer between us and a printer that stopped holds (a loopback socket's send
// buffer grows to 4 MiB).
constexpr std::size_t kMoreThanBuffered = 16 << 20;

// Scheduling and sanitizers on a busy machine; never part of what is promised.
constexpr auto kMargin = 1s;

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
        if (peer == Peer::Streams) {
            m_accepted = m_deaf->Accept();
            m_streamer.emplace(m_accepted.Get(), LongStream(kStreamLength));
        }
    }
    Connection &Get() { return *m_connection; }
    const StreamingPrinter &Streamer() const { return *m_streamer; }

private:
    std::optional<FakePrinter> m_printer;
    std::optional<DeafListener> m_deaf;
    std::optional<TcpConnection> m_connection;
    platform::posix::UniqueFd m_accepted;
    std::optional<StreamingPrinter> m_streamer; // ends first, before its reader goes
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
    }
    Connection &Get() { return *m_connection; }
    const StreamingPrinter &Streamer() const { return *m_streamer; }

private:
    PtyPair m_pty;
    std::optional<FakePrinter> m_printer;
    std::optional<SerialConnection> m_connection;
    std::optional<StreamingPrinter> m_streamer;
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
    }
    ~UsbLink()
    {
        m_streamer.reset();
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

private:
    TemporaryFolder m_devices;
    PtyPair m_pty;
    std::optional<FakePrinter> m_printer;
    std::optional<UsbConnection> m_connection;
    std::optional<StreamingPrinter> m_streamer;
};

struct LinkNames {
    template <typename Link> static std::string GetName(int) { return Link::kName; }
};

// How far SendInPieces got by its own count: the N of "(N of M bytes sent)" at the end of
// `message`; nothing when the message does not end so.
std::optional<std::size_t> SentCount(const std::string &message, std::size_t total)
{
    const std::string end = " of " + std::to_string(total) + " bytes sent)";
    const std::size_t open = message.rfind(" (");
    if (!message.ends_with(end) || open == std::string::npos)
        return std::nullopt;
    const std::string count = message.substr(open + 2, message.size() - end.size() - open - 2);
    if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoull(count);
}

// Progress as SendInPieces tells it, checked to only ever grow.
struct ProgressSeen {
    std::size_t last = 0;
    std::size_t total = 0;
    bool grows = true;
    Clock::time_point lastAt = Clock::now();

    SendProgress Recorder()
    {
        return [this](std::size_t sent, std::size_t of) {
            grows = grows && sent > last;
            last = sent;
            total = of;
            lastAt = Clock::now();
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

TYPED_TEST(ConnectionContract, SendToAPrinterThatStoppedReadingEndsByItsDeadline)
{
    TypeParam link(Peer::StopsReading);
    const std::vector<std::uint8_t> block(kMoreThanBuffered, 'x');
    const auto deadline = Clock::now() + 1s;
    try {
        link.Get().Send(block, deadline);
        ADD_FAILURE() << "all of it went out";
    } catch (const OperationCancelled &error) {
        ADD_FAILURE() << error.what();
    } catch (const ConnectionError &error) {
        EXPECT_EQ(error.what(), link.Get().Describe() + ": the printer did not take the data in time");
    }
    EXPECT_LT(Clock::now(), deadline + TypeParam::kLateBy + kMargin);
}

TYPED_TEST(ConnectionContract, SendInPiecesToAPrinterThatStoppedReadingSaysSoWithinTheStallLimit)
{
    TypeParam link(Peer::StopsReading);
    const std::vector<std::uint8_t> block(kMoreThanBuffered, 'x');
    ProgressSeen progress;
    try {
        SendInPieces(link.Get(), block, progress.Recorder());
        ADD_FAILURE() << "all of it went out";
    } catch (const OperationCancelled &error) {
        ADD_FAILURE() << error.what();
    } catch (const ConnectionError &error) {
        const std::string message = error.what();
        EXPECT_THAT(message, testing::StartsWith(link.Get().Describe() + ": the printer stopped taking data ("));
        // What it says went out is what progress last said, and some but not all of it.
        EXPECT_EQ(SentCount(message, block.size()), progress.last) << message;
        EXPECT_GT(progress.last, 0u);
        EXPECT_LT(progress.last, block.size());
    }
    // The stall limit after the last piece went out: not sooner, since a slow printer is not a
    // stopped one, and not much later.
    const auto quiet = Clock::now() - progress.lastAt;
    EXPECT_GE(quiet, kStallTime);
    EXPECT_LT(quiet, kStallTime + TypeParam::kLateBy + kMargin);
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
    EXPECT_LT(took, kMargin / 2);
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
    EXPECT_LT(Clock::now() - started, kMargin / 2);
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
