// Logos stored and deleted over a real TCP connection of a printer played on loopback: a result is
// only reported when the printer confirmed it, and nothing real-time goes out behind a write.
#include "StoreGraphics.h"
#include "FakePrinter.h"
#include "PrinterQueries.h"
#include "TcpConnection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using namespace printer;
using namespace std::chrono_literals;
using namespace std::string_literals;
using ::testing::HasSubstr;

namespace {

constexpr auto kQuickWrite = 400ms;

// The two bytes after 'L' count what follows them, low byte first: 2 for 0x30 0x33 here, 4 for
// 0x30 0x40 'K' 'C' in kKeyList.
const FakePrinter::Command kFirmware{0x1D, 'I', 0x41};
const FakePrinter::Command kFree{0x1D, '(', 'L', 2, 0, 0x30, 0x33};
const FakePrinter::Command kKeyList{0x1D, '(', 'L', 4, 0, 0x30, 0x40, 'K', 'C'};

// Answers in turn, and lists `keys` (nothing: does not list at all).
FakePrinter::Script Printer(bool answersInTurn, std::optional<std::string> keys)
{
    FakePrinter::Script script;
    // Without this entry the script holds no reply to kFirmware, which makes the silent printer of
    // the tests. The s suffix keeps the closing NUL in the reply; a plain literal would end before
    // it.
    if (answersInTurn)
        script.answers[kFirmware] = "_1.00\0"s;
    // An empty string still scripts a reply, a list with no keys in it, while nullopt leaves
    // kKeyList without one. The deletion test expects Confirmed for the first and NotListed for
    // the second.
    if (keys)
        script.answers[kKeyList] = "\x37\x72\x40" + *keys + "\0"s;
    // Scripted for the silent printer too, so its silence begins at kFirmware. The literal is
    // split because a hex escape takes in all the hex digits after it: "\x31100000" would be one
    // escape, not '1' and then the number.
    script.answers[kFree] = "\x37\x31"
                            "100000\0"s;
    return script;
}

TcpConnection Connect(const FakePrinter &printer)
{
    return TcpConnection(TcpPortSpec{"127.0.0.1", printer.Port()}, platform::posix::Clock::now() + 2s);
}

// What the call threw, as "kind: message"; "done" when it returned.
std::string Outcome(const std::function<void()> &action)
{
    try {
        // Handlers are tried in order, so an unconfirmed write gets its own prefix before the
        // general handler is considered. Other exception types pass through and fail the test.
        action();
    } catch (const MemoryWriteUnconfirmed &error) {
        return "unconfirmed: "s + error.what();
    } catch (const ConnectionError &error) {
        return "error: "s + error.what();
    }
    return "done";
}

// 24 dots at 8 to the byte make 3 bytes a row, times 2 rows: 6 bytes, matching the 24 and 2 given
// to the define calls.
const std::vector<std::uint8_t> kRows(3 * 2, 0xA5);

} // namespace

TEST(StoreGraphics, StoredOnlyWhenThePrinterAnswersAfterTheWriteAndListsTheKey)
{
    // An empty `said` matches any outcome. The silent row does list L1, yet must end unconfirmed:
    // the key list cannot stand in for the missing answer.
    const struct {
        const char *what;
        FakePrinter::Script script;
        const char *outcome;
        const char *said;
    } cases[] = {
        {"listed", Printer(true, "L0L1"), "done", ""},
        {"answers but lists no keys at all", Printer(true, std::nullopt), "done", ""},
        {"answers but does not list it", Printer(true, "L0"), "error: ", "does not list it under \"L1\""},
        {"silent after the write", Printer(false, "L1"), "unconfirmed: ", "it may still be writing its memory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const FakePrinter printer(c.script);
        auto connection = Connect(printer);
        const escpos::Bytes define = escpos::DefineStoredGraphics("L1", 24, 2, kRows);
        const std::string outcome =
            Outcome([&] { StoreGraphics(connection, "L1", define, kRows.size(), kQuickWrite); });
        EXPECT_THAT(outcome, ::testing::StartsWith(c.outcome));
        EXPECT_THAT(outcome, HasSubstr(c.said));
        // Behind the define only the question answered in turn: no real-time request that would
        // reach a printer busy writing.
        const std::string received = printer.Received();
        // Searched for rather than expected at the start, since kFree goes out ahead of the
        // define.
        const std::size_t end = received.find(std::string(define.begin(), define.end()));
        ASSERT_NE(end, std::string::npos);
        const std::string after = received.substr(end + define.size());
        EXPECT_THAT(after, ::testing::StartsWith(kFirmware));
        // Checked only behind the define, whose own bytes are not at issue here. Neither kFirmware
        // nor kKeyList contains 0x10, so the follow-up queries cannot trip this.
        EXPECT_EQ(after.find('\x10'), std::string::npos) << "no DLE EOT after the define";
    }
}

TEST(StoreGraphics, TheOlderBitImageIsDoneWhenThePrinterAnswersAfterIt)
{
    const escpos::Bytes define = escpos::DefineBitImage(24, 2, kRows);
    // No key list is scripted, and StoreBitImage is given no key: the answer to kFirmware alone
    // has to be enough.
    const FakePrinter answering(Printer(true, std::nullopt));
    auto first = Connect(answering);
    EXPECT_EQ(Outcome([&] { StoreBitImage(first, define, kQuickWrite); }), "done");
    const FakePrinter silent(Printer(false, std::nullopt));
    auto second = Connect(silent);
    EXPECT_THAT(Outcome([&] { StoreBitImage(second, define, kQuickWrite); }), ::testing::StartsWith("unconfirmed: "));
}

TEST(StoreGraphics, ADeletionIsConfirmedByTheKeyList)
{
    const struct {
        const char *what;
        FakePrinter::Script script;
        const char *outcome;
        const char *said;
        Deletion deletion; // as returned, when it returned
    } cases[] = {
        {"gone from the list", Printer(true, "L0"), "done", "", Deletion::Confirmed},
        {"the list is empty", Printer(true, ""), "done", "", Deletion::Confirmed},
        {"no list", Printer(true, std::nullopt), "done", "", Deletion::NotListed},
        {"still listed", Printer(true, "L1L0"), "error: ", "still lists the logo \"L1\"", Deletion::Confirmed},
        {"silent", Printer(false, ""), "unconfirmed: ", "it may still be writing its memory", Deletion::Confirmed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const FakePrinter printer(c.script);
        auto connection = Connect(printer);
        // Keeps this value when the call throws, which is why the throwing rows of the table carry
        // Confirmed as well.
        Deletion deletion = Deletion::Confirmed;
        const std::string outcome = Outcome([&] { deletion = DeleteGraphics(connection, "L1", kQuickWrite); });
        EXPECT_THAT(outcome, ::testing::StartsWith(c.outcome));
        EXPECT_THAT(outcome, HasSubstr(c.said));
        EXPECT_EQ(deletion, c.deletion);
        // The explicit 9 is needed because the command holds a NUL as its fifth byte, where a
        // plain literal would be cut. Its length field, 4, covers 0x30 0x42 and the two characters
        // of the key.
        EXPECT_THAT(printer.Received(), ::testing::StartsWith(std::string("\x1D(L\x04\x00\x30\x42L1", 9)));
    }
}

// A printer that goes away is not one still writing: the connection's loss is said as it is.
TEST(StoreGraphics, ALostConnectionIsNotTakenForABusyPrinter)
{
    const escpos::Bytes define = escpos::DefineStoredGraphics("L1", 24, 2, kRows);
    FakePrinter::Script gone = Printer(true, "L1");
    // The limit falls on the last byte of the define: 7 for kFree plus the define itself. The
    // script would otherwise answer and list L1, so the lost connection is all that can fail the
    // call.
    gone.closeAfter = kFree.size() + define.size();
    const FakePrinter printer(gone);
    auto connection = Connect(printer);
    const std::string outcome = Outcome([&] { StoreGraphics(connection, "L1", define, kRows.size(), 5s); });
    EXPECT_THAT(outcome, ::testing::StartsWith("error: "));
    EXPECT_THAT(outcome, ::testing::Not(HasSubstr("may still be writing")));
}
