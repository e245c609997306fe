// GS r, the status a host asks for in line with the data: the paper sensors and the drawer
// connector, answered by the simulated printer in the state it was given.
#include "EscPosPrinter.h"

#include <gtest/gtest.h>

#include <string>

using printersim::EscPosPrinter;

namespace {

std::string GsR(int n)
{
    return std::string{0x1D, 'r', static_cast<char>(n)};
}

} // namespace

TEST(SensorStatus, PaperSensorsAndDrawerConnectorAnswerWithTheBitsOfTheState)
{
    const struct {
        const char *name;
        EscPosPrinter::State state;
        int paper; // n 1 and 49
    } cases[] = {
        {"paper adequate", {}, 0x00},
        {"near end: bits 0 and 1", {false, false, true, false}, 0x03},
        {"end: bits 2 and 3, the near-end sensor uncovered too", {false, true, false, false}, 0x0F},
        {"cover open and error: no sensor bits", {true, false, false, true}, 0x00},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EscPosPrinter printer(c.state, {}, EscPosPrinter::Answers::Normal);
        EXPECT_EQ(printer.Receive(GsR(1)), std::string(1, static_cast<char>(c.paper)));
        EXPECT_EQ(printer.Receive(GsR(49)), std::string(1, static_cast<char>(c.paper)));
        // No drawer: pin 3 of the connector reads low.
        EXPECT_EQ(printer.Receive(GsR(2)), std::string(1, '\0'));
        EXPECT_EQ(printer.Receive(GsR(50)), std::string(1, '\0'));
    }
}

TEST(SensorStatus, OtherNumbersAndQuietOrGarbledPrintersAnswerAsTheyShould)
{
    EscPosPrinter printer({false, false, true, false}, {}, EscPosPrinter::Answers::Normal);
    for (const int n : {0, 3, 4, 48, 51, 114})
        EXPECT_EQ(printer.Receive(GsR(n)), "") << n;
    // Inside another command's data it is data.
    EXPECT_EQ(printer.Receive(std::string{0x1D, 'k', 73, 3} + GsR(1)), "");
    // Split across reads it is answered once whole.
    EXPECT_EQ(printer.Receive(GsR(1).substr(0, 2)), "");
    EXPECT_EQ(printer.Receive(GsR(1).substr(2)), "\x03");

    EscPosPrinter quiet({}, {}, EscPosPrinter::Answers::None);
    EXPECT_EQ(quiet.Receive(GsR(1)), "");
    EscPosPrinter garbled({}, {}, EscPosPrinter::Answers::Garbage);
    EXPECT_EQ(garbled.Receive(GsR(1)), "\xFF");
}
