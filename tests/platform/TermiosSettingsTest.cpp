/*
 * Checks functions that edit a termios2 block in memory; no device is opened. A test fills a
 * block, runs a setter on it and looks at the resulting flag bits and speed fields. For size,
 * parity, rate and the combined ApplyLineSettings, a refused value must also leave the block byte
 * for byte as it was, so a half-done change counts as a failure.
 */
#include "TermiosSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using platform::LineSettings;

namespace {

// Echo, line editing, signals and output processing start on, as on a terminal in cooked mode, so
// the raw mode test has something to see cleared. Fields not set here are zero, speeds included.
termios2 Filled(tcflag_t cflag = 0, tcflag_t iflag = 0)
{
    termios2 t{};
    t.c_cflag = cflag;
    t.c_iflag = iflag;
    t.c_lflag = ECHO | ICANON | ISIG | IEXTEN;
    t.c_oflag = OPOST;
    return t;
}

bool Same(const termios2 &a, const termios2 &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct DataBitsCase {
    int bits;
    bool accepted;
    tcflag_t size;
};

class DataBits : public testing::TestWithParam<DataBitsCase> {};

TEST_P(DataBits, FiveToEightOnly)
{
    const auto [bits, accepted, size] = GetParam();
    // CS8 fills the whole CSIZE mask, so asking for 5 bits shows whether the old size is cleared
    // first: or-ing CS5 into it would leave CS8.
    termios2 t = Filled(CS8 | PARENB);
    const termios2 before = t;
    EXPECT_EQ(platform::SetDataBits(t, bits), accepted);
    if (accepted) {
        EXPECT_EQ(t.c_cflag & CSIZE, size);
        EXPECT_EQ(t.c_cflag & PARENB, tcflag_t{PARENB}) << "only the size changes";
    } else {
        EXPECT_TRUE(Same(t, before));
    }
}

INSTANTIATE_TEST_SUITE_P(TermiosSettings, DataBits,
                         testing::Values(DataBitsCase{5, true, CS5}, DataBitsCase{6, true, CS6},
                                         DataBitsCase{7, true, CS7}, DataBitsCase{8, true, CS8},
                                         DataBitsCase{4, false, 0}, DataBitsCase{9, false, 0},
                                         DataBitsCase{0, false, 0}, DataBitsCase{-1, false, 0}));

struct ParityCase {
    int parity;
    bool accepted;
    tcflag_t flags; // of PARENB | PARODD | CMSPAR
};

class Parity : public testing::TestWithParam<ParityCase> {};

TEST_P(Parity, NoneOddEvenMarkSpace)
{
    const auto [parity, accepted, flags] = GetParam();
    // Start from the opposite of every case so a bit left over shows.
    termios2 t = Filled(CS8 | PARENB | PARODD | CMSPAR);
    const termios2 before = t;
    EXPECT_EQ(platform::SetParity(t, parity), accepted);
    if (accepted) {
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), flags);
    } else {
        EXPECT_TRUE(Same(t, before));
    }
}

// Mark and space are the odd and even rows plus CMSPAR: 3 is 1 with it, 4 is 2 with it.
INSTANTIATE_TEST_SUITE_P(TermiosSettings, Parity,
                         testing::Values(ParityCase{0, true, 0}, ParityCase{1, true, PARENB | PARODD},
                                         ParityCase{2, true, PARENB}, ParityCase{3, true, PARENB | PARODD | CMSPAR},
                                         ParityCase{4, true, PARENB | CMSPAR}, ParityCase{5, false, 0},
                                         ParityCase{-1, false, 0}));

TEST(TermiosSettings, StopBitsOneOrTwoOnly)
{
    // The argument is a code, not a count: 2 gives two stop bits, 0 gives one. Going from 2 to 0
    // shows that CSTOPB is cleared as well as set.
    termios2 t = Filled(CS8);
    ASSERT_TRUE(platform::SetStopBits(t, 2));
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    ASSERT_TRUE(platform::SetStopBits(t, 0));
    EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
    EXPECT_FALSE(platform::SetStopBits(t, 1)) << "one and a half stop bits has no termios form";
}

TEST(TermiosSettings, StandardRateKeepsItsConstantOtherRatesUseBother)
{
    // The input rate bits start at B9600 too. Left in place, they would hold input at 9600 while
    // output changed; zero there makes input use the output rate.
    termios2 t = Filled(CS8 | B9600 | (B9600 << IBSHIFT));
    ASSERT_TRUE(platform::SetBaudRate(t, 115200));
    EXPECT_EQ(t.c_cflag & CBAUD, tcflag_t{B115200});
    EXPECT_EQ(t.c_cflag & (CBAUD << IBSHIFT), 0u) << "input follows output";
    EXPECT_EQ(t.c_ospeed, 115200u);

    // No B constant exists for 12345, so the number itself has to stand in both speed fields, with
    // BOTHER telling the kernel to read them.
    ASSERT_TRUE(platform::SetBaudRate(t, 12345));
    EXPECT_EQ(t.c_cflag & CBAUD, tcflag_t{BOTHER});
    EXPECT_EQ(t.c_ospeed, 12345u);
    EXPECT_EQ(t.c_ispeed, 12345u);

    const termios2 before = t;
    EXPECT_FALSE(platform::SetBaudRate(t, 0));
    EXPECT_FALSE(platform::SetBaudRate(t, -1));
    EXPECT_TRUE(Same(t, before));
}

struct FlowCase {
    int mode;
    bool handshake; // RTS/CTS after the change
};

class FlowMode : public testing::TestWithParam<FlowCase> {};

// Software flow control would swallow 0x11 and 0x13 from the printer and stop
// our writes after a 0x13: raw mode clears it in every mode. Only mode 1 sets
// RTS/CTS; the others keep the device's own choice.
TEST_P(FlowMode, NoSoftwareFlowControlInAnyModeAndRtsCtsOnlyInModeOne)
{
    const auto [mode, handshake] = GetParam();
    // Both starting states are needed: from a block without CRTSCTS alone, a mode 0 that wrongly
    // cleared the flag would go unnoticed.
    for (const tcflag_t cflag : {tcflag_t{CS8}, tcflag_t{CS8 | CRTSCTS}}) {
        SCOPED_TRACE(cflag);
        termios2 t = Filled(cflag | B9600, IXON | IXOFF | IXANY);
        // The fields in order are rate, data bits, parity, stop bits and flow mode.
        ASSERT_TRUE(platform::ApplyLineSettings(t, LineSettings{9600, 8, 0, 0, mode}));
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY), 0u);
        const bool kept = (cflag & CRTSCTS) != 0;
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, handshake || kept);
    }
}

INSTANTIATE_TEST_SUITE_P(TermiosSettings, FlowMode,
                         testing::Values(FlowCase{0, false}, FlowCase{1, true}, FlowCase{2, false}, FlowCase{3, false},
                                         FlowCase{-2, false}),
                         [](const testing::TestParamInfo<FlowCase> &info) {
                             // A test name may not hold a minus sign, so -2 becomes modeMinus2 and
                             // 3 becomes mode3.
                             const int mode = info.param.mode;
                             return (mode < 0 ? "modeMinus" : "mode") + std::to_string(mode < 0 ? -mode : mode);
                         });

TEST(TermiosSettings, ApplyMakesRawOrChangesNothing)
{
    termios2 t = Filled(CS8 | CRTSCTS, ICRNL | IXON);
    ASSERT_TRUE(platform::ApplyLineSettings(t, LineSettings{19200, 7, 2, 2, 0}));
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_iflag & ICRNL, 0u);
    EXPECT_EQ(t.c_iflag & IXON, 0u) << "no software flow control in mode 0 either";
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u) << "mode 0 leaves the handshake alone";
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB | CBAUD), tcflag_t{CS7 | PARENB | CSTOPB | B19200});
    EXPECT_NE(t.c_cflag & (CREAD | CLOCAL), 0u);

    const termios2 before = t;
    // Both refused calls carry a valid new rate, 9600 against the 19200 in place, so writing field
    // by field into the caller's block until the bad one would show in the comparison.
    EXPECT_FALSE(platform::ApplyLineSettings(t, LineSettings{9600, 8, 7, 0, 1})) << "bad parity";
    EXPECT_FALSE(platform::ApplyLineSettings(t, LineSettings{9600, 9, 0, 0, 1})) << "bad data bits";
    EXPECT_TRUE(Same(t, before));
}

} // namespace
