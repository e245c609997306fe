// printer-sim's side of a firmware download, byte for byte as docs/firmware-download.md writes
// them: a host built to the description talks to it, whatever the printer link does.
#include "EscPosPrinter.h"
#include "FirmwareImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fw = printer::firmware;
using namespace std::string_literals;

const std::string kFirmwareQuestion = "\x1dI\x41";

std::string Bytes(const std::vector<std::uint8_t> &bytes)
{
    return {bytes.begin(), bytes.end()};
}

std::string Le32(std::uint32_t value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

// STX, number, length, data, CRC-32 of the data.
std::string Block(unsigned number, const std::string &data, std::uint32_t crcChange = 0)
{
    const std::uint32_t crc = fw::Crc32({reinterpret_cast<const std::uint8_t *>(data.data()), data.size()}) ^ crcChange;
    return "\x02"s + static_cast<char>(number) + static_cast<char>(number >> 8) + static_cast<char>(data.size()) +
           static_cast<char>(data.size() >> 8) + data + Le32(crc);
}

// Every byte value, the command bytes among them: inside a block none of them is a command.
std::string Payload()
{
    std::string payload;
    for (int round = 0; round < 5; ++round)
        for (int b = 0; b < 256; ++b)
            payload += static_cast<char>(b ^ (round * 0x55));
    return payload;
}

std::string Enter(const std::string &model, const std::string &payload)
{
    const std::vector<std::uint8_t> file =
        fw::MakeImage(model, "1.11", {reinterpret_cast<const std::uint8_t *>(payload.data()), payload.size()});
    return "\x1d(~\x42\x00"s + "FW" + Bytes({file.begin(), file.begin() + fw::kHeaderSize});
}

printersim::EscPosPrinter Printer()
{
    return printersim::EscPosPrinter({}, {"1.04 ESC/POS", "printer-sim", "ORVIK-100"},
                                     printersim::EscPosPrinter::Answers::Normal);
}

} // namespace

TEST(FirmwareReceiver, TakesAWholeCheckedImageBlockByBlockThenRestartsWithIt)
{
    auto printer = Printer();
    const std::string payload = Payload();
    EXPECT_EQ(printer.Receive(Enter("ORVIK-100", payload)), "\x06\x00\x00"s);
    // Damaged, out of turn, then right; the block acknowledged last again is only acknowledged.
    EXPECT_EQ(printer.Receive(Block(0, payload.substr(0, 500), 1)), "\x15"s + "C" + '\0');
    EXPECT_EQ(printer.Receive(Block(1, payload.substr(0, 500))), "\x15"s + "S" + '\0');
    EXPECT_EQ(printer.Receive(Block(0, payload.substr(0, 500))), "\x06\x00\x00"s);
    EXPECT_EQ(printer.Receive(Block(0, payload.substr(0, 500))), "\x06\x00\x00"s);
    // A block split across reads, as a slow line delivers it.
    const std::string second = Block(1, payload.substr(500, 268));
    EXPECT_EQ(printer.Receive(second.substr(0, 7)), "");
    EXPECT_EQ(printer.Receive(second.substr(7)), "\x06\x01\x00"s);
    EXPECT_EQ(printer.Receive(Block(2, payload.substr(768) + "x")), "\x15"s + "L" + '\0') << "past the header's size";
    EXPECT_EQ(printer.Receive(Block(2, payload.substr(768))), "\x06\x02\x00"s);
    // The final check, then nothing is heard until the restart ends.
    EXPECT_EQ(printer.Receive("\x03\x00\x00"s + kFirmwareQuestion), "\x06\xFF\xFF"s);
    EXPECT_TRUE(printer.Restarting());
    EXPECT_EQ(printer.Receive(kFirmwareQuestion), "");
    printer.EndRestart();
    EXPECT_EQ(printer.Receive(kFirmwareQuestion), "_1.11 ESC/POS\0"s);
}

TEST(FirmwareReceiver, WhatItRefusesOrIsNotFinishedLeavesTheFirmwareItHad)
{
    const std::string payload = Payload();
    const struct {
        const char *name;
        std::string sent;
        std::string answered; // to the last of `sent`
    } cases[] = {
        {"another model's header", Enter("ZENTA30H", payload), "\x15"s + "M" + '\0'},
        {"a header that is not one", "\x1d(~\x42\x00"s + "FW" + std::string(64, 'x'), "\x15"s + "H" + '\0'},
        {"less than the header says", Enter("ORVIK-100", payload) + Block(0, payload.substr(0, 700)) + "\x03\x00\x00"s,
         "\x15"s + "I" + '\0'},
        {"data that is not the header's",
         Enter("ORVIK-100", payload) + Block(0, std::string(640, 'A')) + Block(1, std::string(640, 'A')) +
             "\x03\x00\x00"s,
         "\x15"s + "K" + '\0'},
        {"given up (CAN) after a block", Enter("ORVIK-100", payload) + Block(0, payload.substr(0, 700)) + "\x18", ""},
        {"given up by a command after a block",
         Enter("ORVIK-100", payload) + Block(0, payload.substr(0, 700)) + "\x1b@", ""},
    };
    for (const auto &c : cases) {
        auto printer = Printer();
        const std::string answers = printer.Receive(c.sent);
        EXPECT_EQ(answers.substr(answers.size() - std::min(answers.size(), c.answered.size())), c.answered) << c.name;
        EXPECT_FALSE(printer.Restarting()) << c.name;
        // Back in its usual mode: it answers as before, and a block is data no longer.
        EXPECT_EQ(printer.Receive(kFirmwareQuestion), "_1.04 ESC/POS\0"s) << c.name;
        EXPECT_EQ(printer.Receive(Block(1, "x") + kFirmwareQuestion), "_1.04 ESC/POS\0"s) << c.name;
    }
}

TEST(FirmwareReceiver, AHostGoneInTheMiddleOfABlockLeavesNoPartOfItBehind)
{
    auto printer = Printer();
    // Read as commands, the block's start would be a GS ( L awaiting 65535 bytes.
    const std::string data = "\x1d(L\xff\xff"s + std::string(695, 'A');
    EXPECT_EQ(printer.Receive(Enter("ORVIK-100", Payload()) + Block(0, data).substr(0, 10)), "\x06\x00\x00"s);
    printer.HostGone();
    EXPECT_EQ(printer.Receive(kFirmwareQuestion), "_1.04 ESC/POS\0"s);
}
