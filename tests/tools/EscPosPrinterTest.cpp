// The simulated ESC/POS printer's answers, read back with the printer link's own decoding.
#include "EscPosPrinter.h"
#include "EscPos.h"
#include "EscPosPrint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;
using printersim::EscPosPrinter;
namespace escpos = printer::escpos;

namespace {

// Turns a request into the string that Receive takes. Built from the two iterators, it keeps all
// three bytes even if one of them is zero.
std::string Command(const std::array<std::uint8_t, 3> &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The four real-time answers, decoded as port set-up decodes them.
std::optional<escpos::PrinterStatus> AskStatus(EscPosPrinter &printer)
{
    // The answers carry no label here and are told apart by position alone, so the questions must
    // be asked in the order in which DecodeStatus takes its arguments.
    std::string answers;
    for (auto kind : {escpos::StatusKind::Printer, escpos::StatusKind::OfflineCause, escpos::StatusKind::ErrorCause,
                      escpos::StatusKind::RollPaper})
        answers += printer.Receive(Command(escpos::RealTimeStatusRequest(kind)));
    // Checked before any byte is indexed. A silent printer leaves the string empty and ends here
    // with nullopt.
    if (answers.size() != 4)
        return std::nullopt;
    const auto byte = [&](int i) { return static_cast<std::uint8_t>(answers[static_cast<std::size_t>(i)]); };
    return escpos::DecodeStatus(byte(0), byte(1), byte(2), byte(3));
}

} // namespace

TEST(EscPosPrinter, StatusAnswersDecodeToTheStateItWasGiven)
{
    // The four flags are, in order, cover open, paper end, paper near end and error, as the
    // expected lines show. Paper near end is the one flag that leaves the printer online, and the
    // last case checks that several causes are listed together in a fixed order.
    const struct {
        EscPosPrinter::State state;
        const char *line;
    } cases[] = {
        {{}, "online"},
        {{true, false, false, false}, "offline: cover open"},
        {{false, true, false, false}, "offline: paper end"},
        {{false, false, true, false}, "online (paper near end)"},
        {{false, false, false, true}, "offline: error"},
        {{true, true, false, true}, "offline: cover open, paper end, error"},
    };
    for (const auto &c : cases) {
        EscPosPrinter printer(c.state, {}, EscPosPrinter::Answers::Normal);
        const auto status = AskStatus(printer);
        ASSERT_TRUE(status) << c.line;
        EXPECT_EQ(escpos::DescribeStatus(*status), c.line);
    }
}

TEST(EscPosPrinter, IdentityAnswersAreTheTextsItWasGiven)
{
    // The three texts differ from one another, so an answer taken from the wrong field would fail.
    // They are given as firmware, maker, model.
    EscPosPrinter printer({}, {"2.10", "Sim Works", "R-80"}, EscPosPrinter::Answers::Normal);
    EXPECT_EQ(
        escpos::DecodeIdentityAnswer(printer.Receive(Command(escpos::IdentityRequest(escpos::IdentityKind::Firmware)))),
        "2.10");
    EXPECT_EQ(
        escpos::DecodeIdentityAnswer(printer.Receive(Command(escpos::IdentityRequest(escpos::IdentityKind::Maker)))),
        "Sim Works");
    EXPECT_EQ(
        escpos::DecodeIdentityAnswer(printer.Receive(Command(escpos::IdentityRequest(escpos::IdentityKind::Model)))),
        "R-80");
}

TEST(EscPosPrinter, CommandsSplitAcrossReadsAndMixedWithDataAreAnsweredAndEverythingIsLogged)
{
    EscPosPrinter printer({}, {}, EscPosPrinter::Answers::Normal);
    // Two questions among other data: DLE EOT 1 after the first line and GS I C at the end. The
    // reset, the text and the line feed must bring no answer.
    const std::string stream = "\x1B@Hello\n\x10\x04\x01text\x1DI\x43"s;
    std::string answers;
    // Fed one byte per call, so both questions are spread over three calls and the printer has to
    // remember what it has read so far.
    for (char byte : stream)
        answers += printer.Receive(std::string(1, byte));
    // One status byte, 0x12, then the model framed as an underscore, the text and a zero. The s
    // suffix keeps that final zero in the comparison.
    EXPECT_EQ(answers, "\x12_SIM-80\0"s);
    // The log holds what came in, commands and text alike and in order, not just what was
    // answered.
    EXPECT_EQ(printer.Log(), stream);
}

TEST(EscPosPrinter, APrinterToldToKeepQuietOrToAnswerGarbageDoesSo)
{
    // With no answers the status string stays empty, so AskStatus returns nullopt.
    EscPosPrinter quiet({}, {}, EscPosPrinter::Answers::None);
    EXPECT_FALSE(AskStatus(quiet));
    EXPECT_EQ(quiet.Receive(Command(escpos::IdentityRequest(escpos::IdentityKind::Model))), "");

    // Here the decoders are under test as much as the printer: an answer that makes no sense must
    // come back as no status and no identity, not as a wrong one.
    EscPosPrinter garbage({}, {}, EscPosPrinter::Answers::Garbage);
    EXPECT_FALSE(AskStatus(garbage));
    EXPECT_EQ(
        escpos::DecodeIdentityAnswer(garbage.Receive(Command(escpos::IdentityRequest(escpos::IdentityKind::Model)))),
        std::nullopt);
}

TEST(EscPosPrinter, AutomaticStatusIsSentOnRequestAndOnEveryChangeUntilTurnedOff)
{
    EscPosPrinter printer({}, {}, EscPosPrinter::Answers::Normal);
    // The cover opens before the host has asked for automatic status, so the change is not sent.
    EXPECT_EQ(printer.SetState({true, false, false, false}), "") << "off at the start";
    EXPECT_EQ(printer.Receive(Command(escpos::AutomaticStatusBack(0xFF))).size(), 4u) << "the current status at once";
    // From cover open to paper end: a change while automatic status is on, which returns a block
    // of four bytes without a question.
    const std::string changed = printer.SetState({false, true, false, false});
    ASSERT_EQ(changed.size(), 4u);
    // The mask 0x93 picks bits 0, 1, 4 and 7, of which bit 4 alone must be set. The other bits
    // carry the state and are left out of the check.
    EXPECT_EQ(static_cast<std::uint8_t>(changed[0]) & 0x93, 0x10) << "the first byte of a block";
    EXPECT_NE(static_cast<std::uint8_t>(changed[2]) & 0x0C, 0) << "paper end";
    printer.Receive("\x1B@");
    // Going from paper end back to the default state is a real change, so the empty answer comes
    // from ESC @ and not from there being nothing to tell.
    EXPECT_EQ(printer.SetState({}), "") << "ESC @ turns it off";
}

// Bytes inside a graphic, a barcode or a bit image are data, whatever they look like: a printer
// that answered them would hand the host answers it never asked for.
TEST(EscPosPrinter, QuestionsInsideACommandsDataAreNotAnswered)
{
    // Four complete questions, 3 + 3 + 7 + 3 = 16 bytes: a real-time status request, two identity
    // requests and a GS ( L query. The s suffix is needed because the query holds a zero byte.
    const std::string lookalikes = "\x10\x04\x01\x1DI\x43\x1D(L\x02\x00\x30\x33\x1DI\x41"s;
    // The lengths written into the commands below count on these 16 bytes. In the GS ( L command
    // 0x1B is 27, made of 11 parameter bytes and the 16 here; with another size the command would
    // end too early or too late.
    ASSERT_EQ(lookalikes.size(), 16u);
    const std::string commands[] = {
        "\x1D(L\x1B\x00\x30\x43\x30L1\x01\x80\x00\x02\x00\x31"s + lookalikes, // GS ( L define, 128 x 2
        "\x1D"
        "8L\x1B\x00\x00\x00\x30\x43\x30L1\x01\x80\x00\x02\x00\x31"s +
            lookalikes,                             // its long form
        "\x1Dv0\x00\x10\x00\x01\x00"s + lookalikes, // raster, 16 x 1 bytes
        "\x1Cq\x01\x01\x00\x02\x00"s + lookalikes,  // FS q, 1 x 2 bytes by 8
        "\x1Bt\x10\x04\x01"s,                       // ESC t 16 then data
        "\x1D"
        "8x\x04\x01"s, // GS 8 without L, then data
        // Commands only the picture acts on, taken whole all the same.
        "\x1B&\x03\x20\x20\x02"s + lookalikes.substr(0, 6), // ESC &: one character, 2 columns of 3 bytes
        "\x1B(A\x10\x00"s + lookalikes,                     // ESC ( A and 16 bytes
        "\x1B"
        "4\x10\x04\x01"s, // ESC 4 n (no ESC/POS command, sent by some encoders), then data
    };
    for (const std::string &command : commands) {
        // A new printer for each command, so that one framed wrongly cannot upset the next case.
        EscPosPrinter printer({}, {}, EscPosPrinter::Answers::Normal);
        std::string answers;
        for (char byte : command) // the worst split: a byte at a time
            answers += printer.Receive(std::string(1, byte));
        EXPECT_EQ(answers, "") << "in a command of " << command.size() << " bytes";
        // This shows that the command ended where it should: a printer still waiting for data
        // would take the question as part of it and stay silent.
        EXPECT_EQ(printer.Receive("\x10\x04\x01"), "\x12") << "and the next question is answered";
    }
}

// The logo memory: room and keys as GS ( L answers them, filled by GS ( L and GS 8 L, and a
// definition that does not fit is not made.
TEST(EscPosPrinter, TheLogoMemoryAnswersItsRoomAndKeysAndKeepsOnlyWhatFits)
{
    using printer::escpos::DefineBitImage;
    using printer::escpos::DefineStoredGraphics;
    const auto text = [](const escpos::Bytes &bytes) { return std::string(bytes.begin(), bytes.end()); };
    // Asks for the free room and returns only the digits, taking off the two leading bytes and the
    // final zero. An answer of 8 bytes leaves 5, such as "10000".
    const auto free = [&](EscPosPrinter &printer) {
        const std::string answer = printer.Receive(text(escpos::StoredGraphicsFreeRequest()));
        EXPECT_EQ(answer.substr(0, 2), "\x37\x31");
        EXPECT_EQ(answer.back(), '\0');
        return answer.substr(2, answer.size() - 3);
    };
    // The last argument is the size of the logo memory in bytes, small enough here for one
    // definition not to fit.
    EscPosPrinter printer({}, {}, EscPosPrinter::Answers::Normal, 10000);
    // The total room, asked with the raw command; its answer starts with 0x37 0x30, that for the
    // free room with 0x37 0x31.
    EXPECT_EQ(printer.Receive("\x1D(L\x02\x00\x30\x30"s), "\x37\x30"s + "10000" + '\0');
    EXPECT_EQ(free(printer), "10000");

    // A row takes a whole number of bytes, so 80 dots by 100 rows is 10 x 100 = 1000 bytes. The
    // next logo is 8 dots by 2000 rows, 2000 bytes, which together leaves 7000 of the 10000.
    printer.Receive(text(DefineStoredGraphics("L1", 80, 100, escpos::Bytes(1000, 0xAA)))); // 1000 bytes
    printer.Receive(text(DefineStoredGraphics("A7", 8, 4000 / 2, escpos::Bytes(2000, 0x55))));
    EXPECT_EQ(free(printer), "7000");
    // 10 x 50 = 500 bytes under a key already in use: the old 1000 bytes are given back first, so
    // the free room grows from 7000 to 7500.
    printer.Receive(text(DefineStoredGraphics("L1", 80, 50, escpos::Bytes(500, 0))));
    EXPECT_EQ(free(printer), "7500") << "the same key is replaced";
    // 10 x 800 = 8000 bytes against 7500 free. The definition is dropped without an answer, so the
    // host learns of it only by asking for the room or the keys.
    printer.Receive(text(DefineStoredGraphics("B2", 80, 800, escpos::Bytes(8000, 0))));
    EXPECT_EQ(free(printer), "7500") << "what does not fit is not kept";
    printer.Receive(text(DefineBitImage(16, 16, escpos::Bytes(32, 0xFF))));
    EXPECT_EQ(free(printer), "7500") << "bit images have their own area";
    EXPECT_EQ(printer.Memory().BitImageBytes(), 32u);
    // 100 bytes a row by 104 rows is 10400 bytes. The refused image must also leave the earlier
    // one of 32 bytes in place.
    printer.Receive(text(DefineBitImage(800, 104, escpos::Bytes(100 * 104))));
    EXPECT_EQ(printer.Memory().BitImageBytes(), 32u) << "what does not fit is not kept";
    // L1 was defined twice and is listed once; B2 was refused and is missing.
    EXPECT_EQ(printer.Memory().Keys(), (std::vector<std::string>{"A7", "L1"}));

    // The third byte tells whether more keys follow: 0x40 marks the last block, 0x41 one with
    // another after it. The literal is split because the A of "A7" would be read as part of the
    // hex escape.
    EXPECT_EQ(printer.Receive(text(escpos::ListStoredGraphicsKeys())), "\x37\x72\x40"
                                                                       "A7L1"s +
                                                                           '\0');
    EXPECT_EQ(printer.Receive("\x06"), "") << "the last block acknowledged";
    // Deleting A7 gives back its 2000 bytes: 7500 + 2000 = 9500.
    printer.Receive(text(escpos::DeleteStoredGraphics("A7")));
    EXPECT_EQ(free(printer), "9500");
    // Erases the whole logo memory. The length 5 counts the two function bytes and the three
    // letters of "CLR".
    printer.Receive("\x1D(L\x05\x00\x30\x41"
                    "CLR"s);
    // An empty memory still answers the key list, with a last block that holds no keys, so a host
    // waiting for it is not left hanging.
    EXPECT_EQ(printer.Receive(text(escpos::ListStoredGraphicsKeys())), "\x37\x72\x40\0"s);
    EXPECT_EQ(free(printer), "10000");
}

TEST(EscPosPrinter, AKeyListOfMoreThanFortyKeysComesInBlocksTheHostAcknowledges)
{
    EscPosPrinter printer({}, {}, EscPosPrinter::Answers::Normal);
    for (int i = 0; i < 45; ++i) {
        // Makes 45 different two-character keys, A0 to A9, then B0 and so on up to E4 for i = 44.
        const std::string key{static_cast<char>('A' + i / 10), static_cast<char>('0' + i % 10)};
        const auto define = escpos::DefineStoredGraphics(key, 8, 1, {0x80});
        printer.Receive(std::string(define.begin(), define.end()));
    }
    const auto list = escpos::ListStoredGraphicsKeys();
    const std::string first = printer.Receive(std::string(list.begin(), list.end()));
    // Three leading bytes, forty keys of two characters and the final zero, 84 bytes in all. An
    // ASSERT, as the comparisons below mean nothing without a full first block.
    ASSERT_EQ(first.size(), 3u + 80u + 1u);
    EXPECT_EQ(first.substr(0, 5), "\x37\x72\x41"
                                  "A0");
    // NAK repeats the block and does not move on, so the ACK after it must bring the second block
    // and not an end.
    EXPECT_EQ(printer.Receive("\x15"), first) << "NAK: again";
    // The five keys left over, 45 - 40, now marked 0x40 as the last block.
    const std::string second = printer.Receive("\x06");
    EXPECT_EQ(second, "\x37\x72\x40"
                      "E0E1E2E3E4"s +
                          '\0');
    EXPECT_EQ(printer.Receive("\x06"), "");
    EXPECT_EQ(printer.Receive("\x10\x04\x01"), "\x12") << "then questions as before";

    // The list is asked for again and left open after its first block, so that CAN has something
    // to end. The status request in the same read must then be taken as a question, not as a reply
    // to the list.
    printer.Receive(std::string(list.begin(), list.end()));
    EXPECT_EQ(printer.Receive("\x18\x10\x04\x01"), "\x12") << "CAN ends the list";
}

// A printer writing its logo memory carries out nothing after the write, a real-time request
// included, until the write is done; then it answers in order. Without the pause it answers at once.
TEST(EscPosPrinter, WhileWritingItsMemoryNothingAfterIsAnswered)
{
    const std::vector<std::uint8_t> rows(2, 0xFF);
    const escpos::Bytes define = escpos::DefineStoredGraphics("L1", 8, 2, rows);
    const escpos::Bytes erase = escpos::DeleteStoredGraphics("L1");
    const std::string status = Command(escpos::RealTimeStatusRequest(escpos::StatusKind::Printer));
    // Erasing counts as a write just as defining does. Each round makes new printers, so the erase
    // pauses the printer even though no L1 is stored there.
    for (const escpos::Bytes &write : {define, erase}) {
        EscPosPrinter busy({}, {}, EscPosPrinter::Answers::Normal);
        busy.PauseForMemoryWrites(true);
        // The status request comes in the same read as the write, directly behind it, and must be
        // held back rather than answered or lost.
        EXPECT_EQ(busy.Receive(std::string(write.begin(), write.end()) + status), "");
        EXPECT_TRUE(busy.WritingMemory());
        EXPECT_EQ(busy.Receive(status), "") << "still writing";
        // The two held requests are answered by the call that ends the write, so a caller has to
        // pass on what it returns.
        EXPECT_EQ(busy.EndMemoryWrite(), "\x12\x12") << "both requests, once the write is done";
        EXPECT_FALSE(busy.WritingMemory());

        // Pausing is off unless asked for: with the same bytes the answer comes back in the same
        // call.
        EscPosPrinter quick({}, {}, EscPosPrinter::Answers::Normal);
        EXPECT_EQ(quick.Receive(std::string(write.begin(), write.end()) + status), "\x12");
        EXPECT_FALSE(quick.WritingMemory());
    }
}
