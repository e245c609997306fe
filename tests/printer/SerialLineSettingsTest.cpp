// The line settings a port description names are the ones the device gets through the serial
// library, whatever the device kept from an earlier open: a terminal keeps its settings from one
// open to the next (PtyPair holds the terminal end open, as a real port's driver keeps them).
// The printer's end of a pseudo-terminal reads the terminal end's settings.
#include "PtyPair.h"
#include "SerialConnection.h"

#include <gtest/gtest.h>

// The kernel's termios2, which carries any rate; it cannot share a file with <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <string>
#include <vector>

using namespace printer;

namespace {

termios2 TerminalSettings(const PtyPair &pty)
{
    termios2 settings{};
    EXPECT_EQ(::ioctl(pty.PrinterFd(), TCGETS2, &settings), 0);
    return settings;
}

SerialPortSpec Com7(Handshake handshake, int baudRate = 115200)
{
    SerialPortSpec spec;
    spec.name = "COM7";
    spec.baudRate = baudRate;
    spec.handshake = handshake;
    return spec;
}

const char *Named(Handshake handshake)
{
    return handshake == Handshake::RtsCts ? "rtscts" : "none";
}

} // namespace

// "none" is no RTS/CTS, also right after a port was used with it: a printer without CTS wired
// would stall every write.
TEST(SerialLineSettings, EachOpenSetsTheHandshakeItNamesWhateverTheDeviceKept)
{
    const std::vector<Handshake> sequences[] = {
        {Handshake::RtsCts, Handshake::None},
        {Handshake::None, Handshake::RtsCts, Handshake::None},
    };
    for (const auto &opens : sequences) {
        const PtyPair pty("COM7");
        std::string sequence;
        for (const Handshake handshake : opens) {
            sequence += std::string(sequence.empty() ? "" : ", then ") + Named(handshake);
            SerialConnection connection(Com7(handshake));
            EXPECT_EQ((TerminalSettings(pty).c_cflag & CRTSCTS) != 0, handshake == Handshake::RtsCts) << sequence;
        }
    }
}

// Rates outside the port set-up dialog's list reach the device as they are.
TEST(SerialLineSettings, ARateWithoutAStandardConstantReachesTheDevice)
{
    const PtyPair pty("COM7");
    for (const int rate : {31250, 250000, 1200, 4000000}) {
        SerialConnection connection(Com7(Handshake::None, rate));
        const termios2 settings = TerminalSettings(pty);
        EXPECT_EQ(settings.c_ospeed, static_cast<speed_t>(rate));
        EXPECT_EQ(settings.c_ispeed, static_cast<speed_t>(rate));
    }
}
