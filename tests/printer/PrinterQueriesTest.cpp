// Status and identity asked over a real TCP connection of a printer played on loopback.
#include "PrinterQueries.h"
#include "EchoRoundTrip.h"
#include "FakePrinter.h"
#include "TcpConnection.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace printer;
using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

// Short, so that a printer that keeps quiet fails the test quickly.
constexpr auto kQuickAnswer = 300ms;

// Named once because the same bytes serve twice: as keys of a script's answers and, joined in the
// order 1 to 4, as what the printer must have received.
const FakePrinter::Command kStatus1{0x10, 0x04, 1}, kStatus2{0x10, 0x04, 2}, kStatus3{0x10, 0x04, 3},
    kStatus4{0x10, 0x04, 4}, kFirmware{0x1D, 'I', 0x41}, kMaker{0x1D, 'I', 0x42}, kModel{0x1D, 'I', 0x43};

// Plain C strings do here because a status answer is one byte and never zero in these tests. An
// empty string stands for a question that gets no answer. Identity and logo answers carry zero
// bytes, so they are written as std::string literals instead.
FakePrinter::Script Statuses(const char *printer, const char *offline, const char *error, const char *paper)
{
    return {{{kStatus1, printer}, {kStatus2, offline}, {kStatus3, error}, {kStatus4, paper}}};
}

TcpConnection Connect(const FakePrinter &printer)
{
    // The deadline is a point in time, not a duration, so it is worked out afresh for each
    // connection.
    return TcpConnection(TcpPortSpec{"127.0.0.1", printer.Port()}, platform::posix::Clock::now() + 2s);
}

// Only ConnectionError is turned into text; an exception of another type leaves the helper and
// fails the test. The text for "nothing was thrown" matches none of the expected fragments, so a
// missing error fails the comparison and shows up readably in its output.
std::string ErrorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const ConnectionError &error) {
        return error.what();
    }
    return "(no error)";
}

} // namespace

TEST(PrinterQueries, StatusComesFromTheFourRealTimeAnswers)
{
    // 0x12 is the answer with nothing to report. 0x1A adds 0x08 to the first answer and means
    // offline; 0x16 adds 0x04 to the second, cover open; 0x32 adds 0x20 to it, paper end. In the
    // fourth answer 0x1E adds 0x0C, paper near end, which leaves the printer online.
    const struct {
        FakePrinter::Script script;
        const char *line;
    } cases[] = {
        {Statuses("\x12", "\x12", "\x12", "\x12"), "online"},
        {Statuses("\x1A", "\x16", "\x12", "\x12"), "offline: cover open"},
        {Statuses("\x1A", "\x32", "\x12", "\x7E"), "offline: paper end"},
        {Statuses("\x12", "\x12", "\x12", "\x1E"), "online (paper near end)"},
    };
    for (const auto &c : cases) {
        const FakePrinter printer(c.script);
        TcpConnection connection = Connect(printer);
        EXPECT_EQ(escpos::DescribeStatus(QueryStatus(connection, kQuickAnswer)), c.line);
        // The whole received text is compared, so a question left out, repeated or asked in
        // another order fails even where the described status is right.
        EXPECT_EQ(printer.Received(), "\x10\x04\x01\x10\x04\x02\x10\x04\x03\x10\x04\x04"s);
    }
}

TEST(PrinterQueries, APrinterThatKeepsQuietOrAnswersGarbageIsAClearError)
{
    // Silence on one question out of four is an error just like silence on all of them: a status
    // is not pieced together from three answers. 'A' is 0x41, which lacks the bits of 0x12 found
    // in each real answer above.
    const struct {
        FakePrinter::Script script;
        const char *message;
    } cases[] = {
        {Statuses("\x12", "\x12", "", "\x12"), "the printer does not answer the status request"},
        {Statuses("\x12", "A", "\x12", "\x12"), "answered the status request with 0x41, which is not a status"},
        {{}, "the printer does not answer the status request"},
    };
    for (const auto &c : cases) {
        const FakePrinter printer(c.script);
        TcpConnection connection = Connect(printer);
        const std::string error = ErrorOf([&] { QueryStatus(connection, kQuickAnswer); });
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Searching backwards from position 0 can match only at the start, so this checks a
        // prefix. The port number after it differs from run to run and is left out.
        EXPECT_EQ(error.rfind("tcp:127.0.0.1:", 0), 0u) << "the message names the port: " << error;
    }
}

TEST(PrinterQueries, IdentityTakesWhatThePrinterAnswersAndRefusesGarbage)
{
    {
        // The leading underscore and the closing zero are the frame of an answer and must not
        // reach the result: "_Maker\0" becomes "Maker". The s suffix keeps the zero, which a plain
        // C string would drop.
        const FakePrinter printer(
            FakePrinter::Script{{{kFirmware, "_1.04 ESC/POS\0"s}, {kMaker, "_Maker\0"s}, {kModel, "_TM-80\0"s}}});
        TcpConnection connection = Connect(printer);
        const PrinterIdentity identity = QueryIdentity(connection, kQuickAnswer);
        EXPECT_EQ(identity.firmware, "1.04 ESC/POS");
        EXPECT_EQ(identity.maker, "Maker");
        EXPECT_EQ(identity.model, "TM-80");
    }
    {
        // A printer that leaves out what it does not know.
        const FakePrinter printer(FakePrinter::Script{{{kModel, "_R-58\0"s}}});
        TcpConnection connection = Connect(printer);
        const PrinterIdentity identity = QueryIdentity(connection, kQuickAnswer);
        // An unanswered question gives nullopt, not an empty text, and does not throw as long as
        // another one is answered. Silence on all three is the first refused case below.
        EXPECT_EQ(identity.firmware, std::nullopt);
        EXPECT_EQ(identity.maker, std::nullopt);
        EXPECT_EQ(identity.model, "R-58");
    }
    // After the silent printer, each row breaks one end of the frame: "1.04\0" lacks the
    // underscore, "_Mak" lacks the closing zero. The message has to say which of the answers was
    // bad.
    const struct {
        FakePrinter::Script script;
        const char *message;
    } refused[] = {
        {{}, "does not answer the identity request"},
        {{{{kFirmware, "1.04\0"s}}}, "firmware answer is not a text"},
        {{{{kMaker, "_Mak"s}}}, "maker answer is not a text"},
    };
    for (const auto &c : refused) {
        const FakePrinter printer(c.script);
        TcpConnection connection = Connect(printer);
        const std::string error = ErrorOf([&] { QueryIdentity(connection, kQuickAnswer); });
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(TcpConnection, EveryByteValueGoesOutAndComesBackUnchanged)
{
    const FakePrinter printer(FakePrinter::Script{{}, true});
    TcpConnection connection = Connect(printer);
    // Both calls must be given the same number, since one makes the expected bytes for the other.
    EXPECT_EQ(EchoRoundTrip(connection, 64), EveryByteValue(64));
}

TEST(TcpConnection, RefusedConnectionsAndClosedPrintersAreClearErrors)
{
    // A printer that has just ended gives a port number on which nothing listens any more. The
    // number has to be read before the inner scope closes.
    std::uint16_t closedPort = 0;
    {
        const FakePrinter gone(FakePrinter::Script{});
        closedPort = gone.Port();
    }
    const std::string refused = ErrorOf([&] {
        TcpConnection(TcpPortSpec{"127.0.0.1", closedPort}, platform::posix::Clock::now() + 2s);
    });
    // The words in brackets are the system's own text for the error code ECONNREFUSED.
    EXPECT_NE(refused.find("cannot connect (Connection refused)"), std::string::npos) << refused;

    // This script answers nothing, so the test also shows that a hang-up is told apart from mere
    // silence, which has a message of its own.
    const FakePrinter printer(FakePrinter::Script{{}, false, 3});
    TcpConnection connection = Connect(printer);
    const std::string closed = ErrorOf([&] { QueryStatus(connection, kQuickAnswer); });
    EXPECT_NE(closed.find("the printer closed the connection"), std::string::npos) << closed;
}

// The logo memory's room and keys: what a printer answers, one that does not say (older printers),
// and answers no printer sends.
TEST(PrinterQueries, TheLogoMemorysRoomAndKeysAreReadOrClearlyRefused)
{
    // The two bytes after "(L" count the bytes that follow, low byte first: 02 00 for 30 33, and
    // 04 00 in the list request for 30 40 'K' 'C'. The s suffix is needed because the count holds
    // a zero.
    const std::string freeRequest = "\x1D(L\x02\x00\x30\x33"s;
    const std::string listRequest = "\x1D(L\x04\x00\x30\x40KC"s;
    const std::string ack = "\x06";
    // A first block of 40 keys, A1, A2, B1 up to T2. Its third byte 0x41 says that another block
    // follows once this one is acknowledged with 0x06; 0x40 marks the last block.
    std::string forty = "\x37\x72\x41"s;
    std::vector<std::string> fortyKeys;
    for (char letter = 'A'; letter < 'A' + 20; ++letter) {
        for (char digit : {'1', '2'}) {
            fortyKeys.push_back({letter, digit});
            forty += fortyKeys.back();
        }
    }
    forty += '\0';
    // A nullopt means the printer does not say, an empty list that it holds no keys. Keys are two
    // characters each, so "L1 7" reads as "L1" and " 7", and a lone "L" is refused. Digits are
    // joined on as separate strings because a hex escape takes in all hex digits after it:
    // "\x31262144" would be one escape.
    const struct {
        std::map<FakePrinter::Command, std::string> answers;
        std::optional<std::size_t> free;
        std::optional<std::vector<std::string>> keys;
        const char *error; // for either question
    } cases[] = {
        {{{freeRequest, "\x37\x31"s + "262144" + '\0'}, {listRequest, "\x37\x72\x40L1 7\0"s}},
         262144,
         std::vector<std::string>{"L1", " 7"},
         nullptr},
        {{{freeRequest, "\x37\x31\x30\0"s}, {listRequest, "\x37\x72\x40\0"s}}, 0, std::vector<std::string>{}, nullptr},
        {{{listRequest, forty}, {ack, "\x37\x72\x40Z9\0"s}},
         std::nullopt,
         [&] {
             // The expected list is the first block's keys followed by the second's, in the order
             // sent.
             auto all = fortyKeys;
             all.push_back("Z9");
             return all;
         }(),
         nullptr},
        {{}, std::nullopt, std::nullopt, nullptr},
        {{{freeRequest, "\x37\x31\0"s}}, std::nullopt, std::nullopt, "free memory request is not one"},
        {{{freeRequest, "\x37\x31"s + "12a" + '\0'}}, std::nullopt, std::nullopt, "free memory request is not one"},
        {{{listRequest, "\x37\x72\x40L\0"s}}, std::nullopt, std::nullopt, "key list request is not one"},
        {{{listRequest, "\x37\x72\x42L1\0"s}}, std::nullopt, std::nullopt, "key list request is not one"},
        {{{listRequest, forty}}, std::nullopt, std::nullopt, "stopped in the middle of its key list"},
    };
    for (const auto &c : cases) {
        const FakePrinter printer(FakePrinter::Script{c.answers});
        TcpConnection connection = Connect(printer);
        if (c.error != nullptr) {
            // Both questions share one action, and the first to throw ends it. In the rows with a
            // bad free memory answer the key list goes unanswered, which must not throw, or the
            // second question would never be reached.
            const std::string error = ErrorOf([&] {
                QueryStoredGraphicsKeys(connection, kQuickAnswer);
                QueryStoredGraphicsFree(connection, kQuickAnswer);
            });
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(QueryStoredGraphicsFree(connection, kQuickAnswer), c.free);
        EXPECT_EQ(QueryStoredGraphicsKeys(connection, kQuickAnswer), c.keys);
    }
}

// A printer slower than the answer time: the answer to a question given up on comes later, right
// behind its answer to the next one. Each question first drops what came unasked, so a late answer
// is never taken for the answer to the question after.
TEST(PrinterQueries, ALateAnswerIsNeverTakenForTheAnswerToTheNextQuestion)
{
    const std::string listRequest = "\x1D(L\x04\x00\x30\x40KC"s;
    const std::map<FakePrinter::Command, std::string> lateFirmware{{kFirmware, "_2.01\0"s}};
    const struct {
        const char *what;
        FakePrinter::Script script;
        std::function<void(Connection &)> ask;
    } cases[] = {
        {"the status after an identity question given up on",
         {Statuses("\x12", "\x12", "\x12", "\x1E").answers, false, 0, lateFirmware},
         [](Connection &printer) {
             // This is the question given up on. Its late answer then lands behind the first of
             // the four status answers, so the status query has to drop stray bytes between its
             // own questions too.
             EXPECT_FALSE(AnswersInTurn(printer, kQuickAnswer));
             EXPECT_EQ(escpos::DescribeStatus(QueryStatus(printer, kQuickAnswer)), "online (paper near end)");
         }},
        {"the maker and model after the firmware given up on",
         {{{kMaker, "_Maker\0"s}, {kModel, "_R-80\0"s}}, false, 0, lateFirmware},
         [](Connection &printer) {
             // Here the late firmware text arrives behind the maker's answer. It must neither
             // become the model nor fill in the firmware afterwards.
             const PrinterIdentity identity = QueryIdentity(printer, kQuickAnswer);
             EXPECT_EQ(identity.firmware, std::nullopt);
             EXPECT_EQ(identity.maker, "Maker");
             EXPECT_EQ(identity.model, "R-80");
         }},
        {"the key list's second block",
         {{{listRequest, "\x37\x72\x41L1\0"s}, {"\x06", "\x37\x72\x40L2\0"s}}, false, 0, lateFirmware},
         [](Connection &printer) {
             // The late text falls between the two blocks of the list, so it has to be dropped
             // before the acknowledgement goes out, or it would be read as the start of the second
             // block.
             EXPECT_FALSE(AnswersInTurn(printer, kQuickAnswer));
             EXPECT_EQ(QueryStoredGraphicsKeys(printer, kQuickAnswer), (std::vector<std::string>{"L1", "L2"}));
         }},
    };
    for (const auto &c : cases) {
        // The expectations sit inside the lambdas and don't name their case; the trace adds it to
        // each failure.
        SCOPED_TRACE(c.what);
        const FakePrinter printer(c.script);
        TcpConnection connection = Connect(printer);
        // Caught here so that an error in one case is reported and the remaining cases still run.
        try {
            c.ask(connection);
        } catch (const ConnectionError &error) {
            ADD_FAILURE() << error.what();
        }
    }
}
