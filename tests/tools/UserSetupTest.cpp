// The settings a printer keeps: the printer link's commands and answers against printer-sim's
// printer, in one process, and the bytes of the commands as the public command reference has them.
#include "EscPosPrinter.h"
#include "UserSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace us = printer::usersetup;
using printersim::EscPosPrinter;
using printersim::UserSetupMemory;

namespace {

// Built from the iterator range, so the zero bytes inside a command, such as the high byte of its
// length, stay in the string.
std::string Text(const us::Bytes &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// What the printer holds, asked the way the link asks it, in its set-up mode.
us::Values Read(EscPosPrinter &printer)
{
    // The mode is never ended here, so the printer is still in it when Read returns. Write depends
    // on that, and a second Read needs the mode's answer again from a printer already in it.
    EXPECT_TRUE(us::IsModeEntered(printer.Receive(Text(us::EnterMode()))));
    us::Raw raw;
    // Switches are numbered from 1. value() throws on an answer that was refused, which fails the
    // test at once instead of passing on a made-up setting.
    for (int n = 1; n <= us::kMemorySwitches; ++n)
        raw.memorySwitches[n] = us::MemorySwitchAnswer(printer.Receive(Text(us::AskMemorySwitch(n)))).value();
    // The item number goes to the parser as well, so an answer about another item does not count
    // as this one's.
    for (const int a : us::kCustomizedAsked)
        raw.customized[a] = us::CustomizedAnswer(printer.Receive(Text(us::AskCustomized(a))), a).value();
    // Relies on the serial conditions having consecutive numbers, from the baud rate (1) to the
    // data bits (4).
    for (int a = us::kBaudCondition; a <= us::kDataBitsCondition; ++a)
        raw.serial[a] = us::SerialAnswer(printer.Receive(Text(us::AskSerial(a))), a).value();
    return us::ToValues(raw);
}

// Sends only what differs between the two sets of values. The printer must already be in its
// set-up mode, where the callers' Read leaves it; each command has to be taken without an answer.
void Write(EscPosPrinter &printer, const us::Values &now, const us::Values &wanted)
{
    for (const us::Bytes &command : us::ChangeCommands(now, wanted))
        EXPECT_EQ(printer.Receive(Text(command)), "");
}

EscPosPrinter NewPrinter()
{
    return EscPosPrinter({}, {}, EscPosPrinter::Answers::Normal);
}

struct TempFile {
    std::string path;
    TempFile()
    {
        // mkstemp fills in the X's in place, so this has to be a writable array. The file it
        // creates is removed again, leaving a free path at which the first UseStateFile finds
        // nothing.
        char name[] = "/tmp/user-setup-XXXXXX";
        const int fd = ::mkstemp(name);
        EXPECT_GE(fd, 0);
        ::close(fd);
        ::unlink(name);
        path = name;
    }
    ~TempFile() { std::remove(path.c_str()); }
};

} // namespace

// Each command is 1D 28 45, a two-byte length with the low byte first, then the function number
// and its parameters, all of which the length counts: setting the paper width sends 5, 3, 2, 0, so
// the length is 4.
TEST(UserSetup, CommandBytesAreThePublicOnes)
{
    const auto bytes = [](std::initializer_list<int> list) {
        std::string out;
        for (const int b : list)
            out += static_cast<char>(b);
        return out;
    };
    EXPECT_EQ(Text(us::EnterMode()), bytes({0x1D, 0x28, 0x45, 3, 0, 1, 'I', 'N'}));
    EXPECT_EQ(Text(us::EndMode()), bytes({0x1D, 0x28, 0x45, 4, 0, 2, 'O', 'U', 'T'}));
    EXPECT_EQ(Text(us::AskMemorySwitch(2)), bytes({0x1D, 0x28, 0x45, 2, 0, 4, 2}));
    EXPECT_EQ(Text(us::AskCustomized(5)), bytes({0x1D, 0x28, 0x45, 2, 0, 6, 5}));
    EXPECT_EQ(Text(us::AskSerial(1)), bytes({0x1D, 0x28, 0x45, 2, 0, 12, 1}));

    EscPosPrinter fresh = NewPrinter();
    // One reading serves all the cases, because ChangeCommands only works out bytes and none of
    // them are sent to this printer.
    const us::Values now = Read(fresh);
    // Values are 16-bit words, low byte first, so density -1 is FF FF; two items share one
    // command, 1 + 3 + 3 = 7 bytes. A memory switch is sent as eight characters, bit 8 first,
    // where '2' leaves a bit alone: auto-cut alone puts '1' in the third place from the right.
    const struct {
        us::Values wanted;
        std::string command;
    } cases[] = {
        {{{"paper-width", "58"}}, bytes({0x1D, 0x28, 0x45, 4, 0, 5, 3, 2, 0})},
        {{{"density", "-1"}, {"speed", "9"}}, bytes({0x1D, 0x28, 0x45, 7, 0, 5, 5, 0xFF, 0xFF, 6, 9, 0})},
        {{{"auto-cut", "on"}}, bytes({0x1D, 0x28, 0x45, 10, 0, 3, 2, '2', '2', '2', '2', '2', '1', '2', '2'})},
        {{{"msw7", "10000001"}}, bytes({0x1D, 0x28, 0x45, 10, 0, 3, 7, '1', '0', '0', '0', '0', '0', '0', '1'})},
        {{{"baud", "19200"}}, bytes({0x1D, 0x28, 0x45, 7, 0, 11, 1, '1', '9', '2', '0', '0'})},
        // Only the part of the frame that changes: even parity, data bits as they were.
        {{{"frame", "8E1"}}, bytes({0x1D, 0x28, 0x45, 3, 0, 11, 2, '2'})},
        {{{"handshake", "xon-xoff"}}, bytes({0x1D, 0x28, 0x45, 3, 0, 11, 3, '1'})},
        // Already so: nothing is sent.
        {{{"paper-width", "80"}, {"baud", "9600"}}, ""},
    };
    for (const auto &c : cases) {
        std::string sent;
        for (const us::Bytes &command : us::ChangeCommands(now, c.wanted))
            sent += Text(command);
        EXPECT_EQ(sent, c.command) << c.wanted.begin()->first;
    }
}

TEST(UserSetup, WhatTheLinkWritesIsWhatThePrinterReportsBackAndNothingElseChanges)
{
    // A case with auto-cut is compared with an msw2 of 00010100, the value for auto-cut and buzzer
    // both on, so a case with another mix needs its own value there.
    const us::Values cases[] = {
        {{"paper-width", "58"}},
        {{"density", "-6"}},
        {{"density", "6"}, {"speed", "1"}},
        {{"code-page", "255"}},
        {{"auto-cut", "on"}, {"buzzer", "on"}},
        {{"baud", "115200"}, {"frame", "7O1"}, {"handshake", "xon-xoff"}},
        {{"msw1", "11111111"}, {"msw8", "01010101"}},
    };
    for (const us::Values &wanted : cases) {
        EscPosPrinter printer = NewPrinter();
        const us::Values before = Read(printer);
        Write(printer, before, wanted);
        // Starts from everything read before the change, so comparing whole sets also catches a
        // setting that moved without being asked to.
        us::Values expected = before;
        for (const auto &[key, value] : wanted)
            expected[key] = value;
        us::Values after = Read(printer);
        // The named switches are bits of msw2: the raw switch follows them.
        if (wanted.contains("auto-cut"))
            expected["msw2"] = "00010100";
        EXPECT_EQ(after, expected) << wanted.begin()->first;
    }
}

TEST(UserSetup, TheNamedSwitchesLeaveTheOtherBitsOfTheirSwitch)
{
    EscPosPrinter printer = NewPrinter();
    Write(printer, Read(printer), {{"msw2", "11111111"}});
    // Has to be read again after the first write: in the factory values auto-cut is already off,
    // so a change worked out from those would send nothing and leave 11111111.
    const us::Values before = Read(printer);
    Write(printer, before, {{"auto-cut", "off"}});
    EXPECT_EQ(Read(printer).at("msw2"), "11111011");
}

TEST(UserSetup, ThePrinterKeepsNoValueOutOfRangeNorAnyChangeOutsideItsSetUpMode)
{
    // The length is the number of parameters, function number included, and is written as one byte
    // with a zero high byte, which suits these short commands.
    const auto command = [](std::initializer_list<int> parameters) {
        std::string out{0x1D, 0x28, 0x45, static_cast<char>(parameters.size()), 0};
        for (const int b : parameters)
            out += static_cast<char>(b);
        return out;
    };
    const std::string refused[] = {
        command({5, 3, 4, 0}),                                   // paper width 4: not 58 or 80 mm
        command({5, 6, 10, 0}),                                  // speed 10
        command({5, 5, 7, 0}),                                   // density 7
        command({5, 5, 0xF9, 0xFF}),                             // density -7
        command({5, 99, 1, 0}),                                  // a value this printer does not have
        command({11, 1, '1', '4', '4', '0', '0'}),               // 14400 baud
        command({11, 2, '3'}),                                   // parity 3
        command({11, 4, '9'}),                                   // 9 data bits
        command({3, 9, '1', '1', '1', '1', '1', '1', '1', '1'}), // memory switch 9
        command({3, 1, '1', '1', '1', '3', '1', '1', '1', '1'}), // a bit of 3
    };
    // Read has put the printer in its set-up mode, so it is the value that gets refused and not
    // the moment. A good change is answered with nothing too, so only the second Read shows that
    // nothing was kept.
    for (const std::string &bytes : refused) {
        EscPosPrinter printer = NewPrinter();
        const us::Values before = Read(printer);
        EXPECT_EQ(printer.Receive(bytes), "");
        EXPECT_EQ(Read(printer), before) << testing::PrintToString(bytes);
    }
    // Outside the mode even a good value is not kept, and the mode's answers are not given.
    UserSetupMemory memory;
    // A copy, not a reference, so the later comparison is with the settings as they were before
    // the commands.
    const UserSetupMemory::Held factory = memory.Settings();
    EXPECT_EQ(memory.Command(command({5, 3, 2, 0})), "");
    EXPECT_EQ(memory.Command(Text(us::AskCustomized(3))), "");
    EXPECT_EQ(memory.Settings(), factory);
    // Ending the mode restarts the printer once; the serial conditions are answered either way.
    EXPECT_FALSE(us::SerialAnswer(memory.Command(Text(us::AskSerial(1))), 1).value().empty());
    // TakeRestart hands over the pending restart and clears it, hence true and then false.
    memory.Command(Text(us::EnterMode()));
    memory.Command(Text(us::EndMode()));
    EXPECT_TRUE(memory.TakeRestart());
    EXPECT_FALSE(memory.TakeRestart());
}

TEST(UserSetup, AnswersThatAreNotAnswersAreRefused)
{
    // Given its length, because a string made from the literal "\0" would be empty. The literals
    // below are split for a similar reason: in "\x1F" "5" an unsplit 5 would be read as part of
    // the hex escape.
    const std::string nul(1, '\0');
    EXPECT_EQ(us::CustomizedAnswer("\x37\x27"
                                   "5\x1F"
                                   "65535" +
                                       nul,
                                   5),
              65535);
    EXPECT_EQ(us::SerialAnswer("\x37\x33"
                               "1\x1F"
                               "115200" +
                                   nul,
                               1),
              "115200");
    EXPECT_EQ(us::MemorySwitchAnswer("\x37\x21"
                                     "00000100" +
                                     nul),
              "00000100");
    EXPECT_TRUE(us::IsModeEntered("\x37\x20" + nul));
    // All are parsed as answers about item 5, and each breaks one rule. 65536 is one more than the
    // largest value accepted above.
    const struct {
        std::string answer;
        const char *why;
    } customized[] = {
        {"\x37\x27"
         "6\x1F"
         "5" +
             nul,
         "another item"},
        {"\x37\x27"
         "5\x1F" +
             nul,
         "no value"},
        {"\x37\x27"
         "5\x1F"
         "5",
         "no NUL"},
        {"\x37\x27"
         "5\x1F"
         "5a" +
             nul,
         "not digits"},
        {"\x37\x27"
         "5\x1F"
         "65536" +
             nul,
         "past a word"},
        {"\x37\x33"
         "5\x1F"
         "5" +
             nul,
         "a serial answer"},
    };
    for (const auto &c : customized)
        EXPECT_FALSE(us::CustomizedAnswer(c.answer, 5)) << c.why;
    // A switch answer needs exactly eight characters, each 0 or 1; the '2' that means "leave
    // alone" in a command has no place in an answer.
    EXPECT_FALSE(us::MemorySwitchAnswer("\x37\x21"
                                        "0000010" +
                                        nul));
    EXPECT_FALSE(us::MemorySwitchAnswer("\x37\x21"
                                        "00000102" +
                                        nul));
    EXPECT_FALSE(us::IsModeEntered("\x37\x21" + nul));
}

TEST(UserSetup, TheStateFileOutlivesThePrinterAndADamagedOneIsRefused)
{
    TempFile state;
    std::string error;
    {
        UserSetupMemory memory(58);
        ASSERT_TRUE(memory.UseStateFile(state.path, error)) << error;
        memory.Command(Text(us::EnterMode()));
        // front() needs at least one command, which the differing densities provide. The mode is
        // not ended before the memory goes away, so the file has to hold the change without that.
        memory.Command(Text(us::ChangeCommands({{"density", "0"}}, {{"density", "-2"}}).front()));
    }
    // Built for 80 mm on purpose: the 58 read back below can only come from the file.
    UserSetupMemory again(80);
    ASSERT_TRUE(again.UseStateFile(state.path, error)) << error;
    EXPECT_EQ(again.PaperMm(), 58);
    EXPECT_EQ(again.Density(), -2);

    // The temporary stream closes at the end of this statement, so the line is in the file before
    // it is read. The lines before it are still good; one bad line is enough to refuse the file,
    // and the error has to quote it.
    std::ofstream(state.path, std::ios::app) << "value3=4\n";
    UserSetupMemory damaged;
    EXPECT_FALSE(damaged.UseStateFile(state.path, error));
    EXPECT_NE(error.find("value3=4"), std::string::npos) << error;
}
