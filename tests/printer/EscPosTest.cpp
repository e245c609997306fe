#include "EscPos.h"

#include <gtest/gtest.h>

#include <string>

using namespace printer::escpos;

TEST(EscPos, CommandsAreTheirPublicBytes)
{
    EXPECT_EQ(RealTimeStatusRequest(StatusKind::RollPaper), (std::array<std::uint8_t, 3>{0x10, 0x04, 0x04}));
    EXPECT_EQ(IdentityRequest(IdentityKind::Model), (std::array<std::uint8_t, 3>{0x1D, 0x49, 0x43}));
    EXPECT_EQ(AutomaticStatusBack(0), (std::array<std::uint8_t, 3>{0x1D, 0x61, 0x00}));
}

TEST(EscPos, StatusBytesAreDecodedBitByBit)
{
    // The fixed pattern alone (0x12) means nothing to report.
    const struct {
        std::uint8_t printer, offline, error, paper;
        PrinterStatus expected;
        const char *line;
    } cases[] = {
        {0x12, 0x12, 0x12, 0x12, {true, false, false, false, false}, "online"},
        {0x1A, 0x16, 0x12, 0x12, {false, true, false, false, false}, "offline: cover open"},
        {0x1A, 0x32, 0x12, 0x7E, {false, false, true, true, false}, "offline: paper end"},
        {0x12, 0x12, 0x12, 0x1E, {true, false, false, true, false}, "online (paper near end)"},
        {0x1A, 0x52, 0x3A, 0x12, {false, false, false, false, true}, "offline: error"},
        {0x1A, 0x56, 0x16, 0x1E, {false, true, false, true, true}, "offline: cover open, error, paper near end"},
        {0x12, 0x12, 0x52, 0x12, {true, false, false, false, true}, "online: error"},
    };
    for (const auto &c : cases) {
        const auto status = DecodeStatus(c.printer, c.offline, c.error, c.paper);
        ASSERT_TRUE(status) << c.line;
        EXPECT_EQ(*status, c.expected) << c.line;
        EXPECT_EQ(DescribeStatus(*status), c.line);
    }
}

TEST(EscPos, AByteWithoutTheStatusPatternIsNoAnswer)
{
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        const bool pattern = (b & 0x01) == 0 && (b & 0x02) != 0 && (b & 0x10) != 0 && (b & 0x80) == 0;
        EXPECT_EQ(IsStatusByte(b), pattern) << byte;
        // One bad answer among four good ones spoils the whole status.
        EXPECT_EQ(DecodeStatus(0x12, 0x12, b, 0x12).has_value(), pattern) << byte;
    }
}

TEST(EscPos, IdentityAnswersAreUnderscoreTextNul)
{
    using namespace std::string_literals;
    EXPECT_EQ(DecodeIdentityAnswer("_1.02 ESC/POS\0"s), "1.02 ESC/POS");
    EXPECT_EQ(DecodeIdentityAnswer("_\0"s), "");
    EXPECT_EQ(DecodeIdentityAnswer("1.02\0"s), std::nullopt);
    EXPECT_EQ(DecodeIdentityAnswer("_1.02"s), std::nullopt);
    EXPECT_EQ(DecodeIdentityAnswer("_1.\x01\0"s), std::nullopt);
    EXPECT_EQ(DecodeIdentityAnswer("_\xC3\xA9\0"s), std::nullopt);
    EXPECT_EQ(DecodeIdentityAnswer(""s), std::nullopt);
}
