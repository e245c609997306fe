// The printing commands against their public byte layouts, and the sample receipt's lines.
#include "EscPosPrint.h"
#include "SampleReceipt.h"

#include <gtest/gtest.h>

#include <string>

using namespace printer::escpos;

namespace {

Bytes Of(std::initializer_list<int> values)
{
    Bytes bytes;
    for (int value : values)
        bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

std::string Text(const Bytes &bytes)
{
    return {bytes.begin(), bytes.end()};
}

} // namespace

TEST(EscPosPrint, StyleCommandsAreTheirPublicBytes)
{
    EXPECT_EQ(Initialise(), Of({0x1B, 0x40}));
    EXPECT_EQ(SelectCodePage(16), Of({0x1B, 0x74, 16}));
    EXPECT_EQ(Align(Alignment::Right), Of({0x1B, 0x61, 2}));
    EXPECT_EQ(Emphasised(true), Of({0x1B, 0x45, 1}));
    EXPECT_EQ(Underline(false), Of({0x1B, 0x2D, 0}));
    EXPECT_EQ(Reverse(true), Of({0x1D, 0x42, 1}));
    EXPECT_EQ(CharacterSize(2, 3), Of({0x1D, 0x21, 0x12})) << "width in the high half, height in the low";
    EXPECT_EQ(CharacterSize(9, 0), Of({0x1D, 0x21, 0x70})) << "1 to 8 times, no more and no less";
    EXPECT_EQ(FeedAndCut(3), Of({0x1D, 0x56, 66, 3}));
}

// The length fields count what follows them: the byte of GS k includes "{B", the two of GS ( k
// include cn and fn; a wrong count makes the printer eat the commands after it.
TEST(EscPosPrint, BarcodeLengthsCountWhatFollowsAndWhatCannotBeCarriedIsRefused)
{
    const Bytes code = Code128("AB-1");
    ASSERT_GE(code.size(), 10u);
    const std::string tail = Text(code).substr(code.size() - 10);
    EXPECT_EQ(tail, std::string("\x1Dk\x49\x06{BAB-1", 10));

    const std::string data(300, 'x');
    const std::string qr = Text(QrCode(data, 6, QrErrorCorrection::Q));
    const std::string store = std::string("\x1D(k", 3) + "\x2F\x01" + "1P0" + data; // 303 = 0x012F
    EXPECT_NE(qr.find(store), std::string::npos);
    EXPECT_NE(qr.find(std::string("\x1D(k\x03\x00"
                                  "1E\x32",
                                  8)),
              std::string::npos)
        << "error correction Q";
    EXPECT_EQ(qr.substr(qr.size() - 8), std::string("\x1D(k\x03\x00"
                                                    "1Q0",
                                                    8))
        << "printed last";

    for (const std::string &wrong : {std::string(), std::string(254, 'a'), std::string("tab\there")}) {
        EXPECT_THROW(Code128(wrong), BarcodeError) << wrong.size();
    }
    EXPECT_THROW(QrCode(""), BarcodeError);
    EXPECT_THROW(QrCode(std::string(7090, '1')), BarcodeError);
}

TEST(SampleReceipt, LinesFitThePaperAndTheTotalAddsUp)
{
    for (const auto &[width, columns] : {std::pair{80, 48u}, std::pair{58, 32u}}) {
        const auto receipt = printer::BuildSampleReceipt({width, 16, {}});
        ASSERT_TRUE(receipt) << width;
        const std::string text = Text(*receipt);
        const std::string rule(columns, '-');
        EXPECT_NE(text.find("\n" + rule + "\n"), std::string::npos) << width;
        EXPECT_EQ(text.find(rule + "-"), std::string::npos) << width << ": a rule wider than the paper";
        const std::string total = "TOTAL" + std::string(columns - 10, ' ') + "21.25\n";
        EXPECT_NE(text.find(total), std::string::npos) << width;
        EXPECT_NE(text.find("\x1Bt\x10"), std::string::npos) << "the code page chosen";
        EXPECT_NE(text.find("\xE9\xFC\xF1"), std::string::npos) << "its letters in that code page";
        EXPECT_EQ(text.substr(text.size() - 4), std::string("\x1DV\x42\x00", 4)) << "ends with feed and cut";
    }
    EXPECT_FALSE(printer::BuildSampleReceipt({76, 0, {}}));
    EXPECT_FALSE(printer::BuildSampleReceipt({80, 5, {}}));
    using Form = printer::escpos::StoredLogo::Form;
    EXPECT_FALSE(printer::BuildSampleReceipt({80, 0, printer::escpos::StoredLogo{Form::Graphics, "LOGO"}}));

    for (const auto &stored : {printer::escpos::StoredLogo{Form::Graphics, "L1"}, {Form::BitImage, {}}}) {
        const auto withLogo = printer::BuildSampleReceipt({80, 0, stored});
        ASSERT_TRUE(withLogo);
        const std::string text = Text(*withLogo);
        const std::size_t logo = text.find(Text(printer::escpos::PrintStoredLogo(stored)));
        EXPECT_NE(logo, std::string::npos);
        EXPECT_LT(logo, text.find("SAMPLE")) << "the logo heads the receipt";
    }
    EXPECT_EQ(Text(printer::escpos::PrintStoredLogo({Form::BitImage, {}})), std::string("\x1Cp\x01\x00", 4));
    EXPECT_EQ(Text(*printer::BuildSampleReceipt({80, 0, {}})).find("\x1D(L"), std::string::npos);
}

// Stored graphics: the short form while its two-byte length holds, the long form after; keys and
// sizes the printer does not take are refused before anything is sent.
TEST(EscPosPrint, StoredGraphicsCountTheirBytesAndRefuseWhatThePrinterCannotKeep)
{
    const Bytes small = DefineStoredGraphics("L1", 10, 2, Bytes{0xFF, 0xC0, 0x80, 0x40});
    EXPECT_EQ(small, Of({0x1D, '(', 'L', 15, 0, 48, 67, 48, 'L', '1', 1, 10, 0, 2, 0, 49, 0xFF, 0xC0, 0x80, 0x40}));

    const Bytes tall = DefineStoredGraphics("L2", 576, 2304, Bytes(72 * 2304, 0x55));
    const std::size_t length = 72 * 2304 + 11; // 165899 = 0x02880B
    ASSERT_EQ(tall.size(), 7 + length);
    EXPECT_EQ(Bytes(tall.begin(), tall.begin() + 9), Of({0x1D, '8', 'L', 0x0B, 0x88, 0x02, 0x00, 48, 67}));

    EXPECT_EQ(PrintStoredGraphics("L1"), Of({0x1D, '(', 'L', 6, 0, 48, 69, 'L', '1', 1, 1}));
    EXPECT_EQ(DeleteStoredGraphics("L1"), Of({0x1D, '(', 'L', 4, 0, 48, 66, 'L', '1'}));
    EXPECT_EQ(ListStoredGraphicsKeys(), Of({0x1D, '(', 'L', 4, 0, 48, 64, 'K', 'C'}));

    const struct {
        const char *key;
        int width;
        int height;
        std::size_t rows;
    } wrong[] = {{"L", 8, 1, 1},        {"L\x01", 8, 1, 1},    {"L1", 0, 1, 0},
                 {"L1", 8, 2305, 2305}, {"L1", 8193, 1, 1025}, {"L1", 16, 1, 1}};
    for (const auto &c : wrong)
        EXPECT_THROW(DefineStoredGraphics(c.key, c.width, c.height, Bytes(c.rows)), GraphicsError) << c.width;
}

// The older bit image: rounded up to whole bytes both ways and sent column by column, each column's
// bytes from the top with the top dot in the high bit.
TEST(EscPosPrint, ABitImageIsSentByColumnsWithTheTopDotHigh)
{
    // 10 x 3 dots: the top row's first dot, the middle row's tenth, the bottom row's first two.
    const Bytes rows{0x80, 0x00, 0x00, 0x40, 0xC0, 0x00};
    const Bytes define = DefineBitImage(10, 3, rows);
    ASSERT_EQ(define.size(), 7u + 16u * 1u) << "2 bytes wide, 1 byte high: 16 columns of 1 byte";
    EXPECT_EQ(Bytes(define.begin(), define.begin() + 7), Of({0x1C, 'q', 1, 2, 0, 1, 0}));
    Bytes columns(16, 0);
    columns[0] = 0x80 | 0x20; // top and bottom dot
    columns[1] = 0x20;        // bottom dot
    columns[9] = 0x40;        // middle dot
    EXPECT_EQ(Bytes(define.begin() + 7, define.end()), columns);
    EXPECT_EQ(StoredGraphicsFreeRequest(), Of({0x1D, '(', 'L', 2, 0, 48, 51}));

    EXPECT_NO_THROW(DefineBitImage(576, 2304, Bytes(72 * 2304)));
    for (const auto &[width, height] : {std::pair{0, 1}, {8, 0}, {8185, 1}, {8, 2305}})
        EXPECT_THROW(DefineBitImage(width, height, Bytes(static_cast<std::size_t>((width + 7) / 8 * height))),
                     GraphicsError)
            << width << " x " << height;
    EXPECT_THROW(DefineBitImage(8, 2, Bytes(1)), GraphicsError) << "rows that do not match the size";
}
