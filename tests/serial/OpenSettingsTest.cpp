/*
 * Checks how the arguments of the two ways to open a port end up in the fields of a CPorts, with
 * no device involved. The table drives StoreComPortSettings, which maps some values and passes
 * others on unchanged; the last test does the same for StoreSerialSettings, which fixes everything
 * but baud rate and data bits.
 */
#include "OpenSettings.h"

#include "CPorts.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The members stand in the same order as the initialisers of ComPortSettings, so the two halves of
// a table row can be compared column by column.
struct Stored {
    int baudRate, byteSize, parity, stopBits, flowMode;
};

struct ComCase {
    ComPortSettings given;
    Stored stored;
};

class ComPortMapping : public testing::TestWithParam<ComCase> {};

TEST_P(ComPortMapping, StoresWhatTheDeviceGets)
{
    CPorts port;
    StoreComPortSettings(port, GetParam().given);
    const Stored &want = GetParam().stored;
    EXPECT_EQ(port.m_nBaudRate, want.baudRate);
    EXPECT_EQ(port.m_nByteSize, want.byteSize);
    EXPECT_EQ(port.m_nParity, want.parity);
    EXPECT_EQ(port.m_nStopBits, want.stopBits);
    // The remainder takes the sign of the dividend: 4 gives 1, -4 gives -1 and INT_MIN gives -2,
    // so negative modes do reach this field.
    EXPECT_EQ(port.m_nFlowMode, want.flowMode);
}

// dataBits: 8 or else 7; stopBits: 0 or else two (code 2); flowControl modulo 3
// with the sign of the dividend; baud rate and parity unchanged.
INSTANTIATE_TEST_SUITE_P(OpenSettings, ComPortMapping,
                         testing::Values(ComCase{{9600, 8, 0, 0, 0}, {9600, 8, 0, 0, 0}},
                                         ComCase{{19200, 5, 2, 1, 4}, {19200, 7, 2, 2, 1}},
                                         ComCase{{12345, 7, 4, -1, 3}, {12345, 7, 4, 2, 0}},
                                         ComCase{{-1, 9, -1, 2, -1}, {-1, 7, -1, 2, -1}},
                                         ComCase{{115200, 8, 3, 0, -4}, {115200, 8, 3, 0, -1}},
                                         ComCase{{115200, 8, 1, 0, 2}, {115200, 8, 1, 0, 2}},
                                         ComCase{{115200, 8, 1, 0, -3}, {115200, 8, 1, 0, 0}},
                                         ComCase{{115200, 8, 1, 0, INT_MIN}, {115200, 8, 1, 0, -2}}));

TEST(OpenSettings, SerialOpenIsNoParityOneStopBitHardwareHandshake)
{
    CPorts port;
    // Fills the fields with other values first (parity 2, stop bits code 2, flow mode 0), so a
    // field that the second call left alone would fail below.
    StoreComPortSettings(port, ComPortSettings{300, 7, 2, 1, 0});
    StoreSerialSettings(port, 57600, 6);
    EXPECT_EQ(port.m_nBaudRate, 57600);
    EXPECT_EQ(port.m_nByteSize, 6) << "data bits as given";
    EXPECT_EQ(port.m_nParity, 0);
    EXPECT_EQ(port.m_nStopBits, 0);
    EXPECT_EQ(port.m_nFlowMode, 1);
}

} // namespace
