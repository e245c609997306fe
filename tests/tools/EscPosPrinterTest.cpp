// The simulated ESC/POS printer's answers, read back with the printer link's own decoding.
#include "EscPosPrinter.h"
#include "EscPos.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;
using printersim::EscPosPrinter;
namespace escpos = printer::escpos;

namespace {

std::string Command(const std::array<std::uint8_t, 3> &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The four real-time answers, decoded as port set-up decodes them.
std::optional<escpos::PrinterStatus> AskStatus(EscPosPrinter &printer)
{
    std::string answers;
    for (auto kind : {escpos::StatusKind::Printer, escpos::StatusKind::OfflineCause, escpos::StatusKind::ErrorCause,
                      escpos::StatusKind::RollPaper})
        answers += printer.Receive(Command(escpos::RealTimeStatusRequest(kind)));
    if (answers.size() != 4)
        return std::nullopt;
    const auto byte = [&](int i) { return static_cast<std::uint8_t>(answers[static_cast<std::size_t>(i)]); };
    return escpos::DecodeStatus(byte(0), byte(1), byte(2), byte(3));
}

} // namespace

TEST(EscPosPrinter, StatusAnswersDecodeToTheStateItWasGiven)
{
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
    const std::string stream = "\x1B@Hello\n\x10\x04\x01text\x1DI\x43"s;
    std::string answers;
    for (char byte : stream)
        answers += printer.Receive(std::string(1, byte));
    EXPECT_EQ(answers, "\x12_SIM-80\0"s);
    EXPECT_EQ(printer.Log(), stream);
}

TEST(EscPosPrinter, APrinterToldToKeepQuietOrToAnswerGarbageDoesSo)
{
    EscPosPrinter quiet({}, {}, EscPosPrinter::Answers::None);
    EXPECT_FALSE(AskStatus(quiet));
    EXPECT_EQ(quiet.Receive(Command(escpos::IdentityRequest(escpos::IdentityKind::Model))), "");

    EscPosPrinter garbage({}, {}, EscPosPrinter::Answers::Garbage);
    EXPECT_FALSE(AskStatus(garbage));
    EXPECT_EQ(
        escpos::DecodeIdentityAnswer(garbage.Receive(Command(escpos::IdentityRequest(escpos::IdentityKind::Model)))),
        std::nullopt);
}

TEST(EscPosPrinter, AutomaticStatusIsSentOnRequestAndOnEveryChangeUntilTurnedOff)
{
    EscPosPrinter printer({}, {}, EscPosPrinter::Answers::Normal);
    EXPECT_EQ(printer.SetState({true, false, false, false}), "") << "off at the start";
    EXPECT_EQ(printer.Receive(Command(escpos::AutomaticStatusBack(0xFF))).size(), 4u) << "the current status at once";
    const std::string changed = printer.SetState({false, true, false, false});
    ASSERT_EQ(changed.size(), 4u);
    EXPECT_EQ(static_cast<std::uint8_t>(changed[0]) & 0x93, 0x10) << "the first byte of a block";
    EXPECT_NE(static_cast<std::uint8_t>(changed[2]) & 0x0C, 0) << "paper end";
    printer.Receive("\x1B@");
    EXPECT_EQ(printer.SetState({}), "") << "ESC @ turns it off";
}
