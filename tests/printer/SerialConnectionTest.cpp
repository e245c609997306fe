// The serial path: libBrandel.so opens a pseudo-terminal whose other side plays the printer.
#include "SerialConnection.h"
#include "EchoRoundTrip.h"
#include "FakePrinter.h"
#include "PrinterQueries.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace printer;
using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

SerialPortSpec Com(const char *name)
{
    SerialPortSpec spec;
    spec.name = name;
    spec.baudRate = 115200;
    return spec;
}

} // namespace

TEST(SerialConnection, AsksStatusAndIdentityThroughTheSerialLibrary)
{
    const PtyPair pty("COM7");
    const FakePrinter printer(FakePrinter::Script{{{{0x10, 0x04, 1}, "\x12"},
                                                   {{0x10, 0x04, 2}, "\x16"},
                                                   {{0x10, 0x04, 3}, "\x12"},
                                                   {{0x10, 0x04, 4}, "\x12"},
                                                   {{0x1D, 'I', 0x43}, "_R-80\0"s}}},
                              pty.PrinterFd());
    SerialConnection connection(Com("COM7"));
    EXPECT_EQ(connection.Describe(), "COM7:115200,8N1,none");
    EXPECT_EQ(escpos::DescribeStatus(QueryStatus(connection, 500ms)), "online: cover open");
    EXPECT_EQ(QueryIdentity(connection, 500ms).model, "R-80");
}

TEST(SerialConnection, EveryByteValueGoesOutAndComesBackUnchanged)
{
    const PtyPair pty("COM7");
    const FakePrinter printer(FakePrinter::Script{{}, true}, pty.PrinterFd());
    SerialConnection connection(Com("COM7"));
    EXPECT_EQ(EchoRoundTrip(connection, 16), EveryByteValue(16));
}

TEST(SerialConnection, APortThatCannotBeOpenedIsAClearErrorAndLeavesTheLibraryFree)
{
    const PtyPair pty("COM7");
    try {
        SerialConnection missing(Com("COM8"));
        ADD_FAILURE() << "COM8 does not exist";
    } catch (const ConnectionError &error) {
        EXPECT_NE(std::string(error.what()).find("COM8:115200,8N1,none: cannot open COM8"), std::string::npos)
            << error.what();
    }
    // The failed open left nothing behind: the next one works.
    const FakePrinter printer(FakePrinter::Script{{}, true}, pty.PrinterFd());
    SerialConnection connection(Com("COM7"));
    const std::uint8_t byte = 0x13;
    connection.Send({&byte, 1}, platform::posix::Clock::now() + 1s);
    std::uint8_t back = 0;
    EXPECT_EQ(connection.Receive({&back, 1}, platform::posix::Clock::now() + 5s), 1u);
    EXPECT_EQ(back, 0x13);
}
