// The symbols printer-sim draws, read back by an independent reader (ZXing) to the data a printer
// puts in them, check digits included; data a printer does not print is not drawn.
#include "Symbols.h"

#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using printersim::BarcodeHriText;
using printersim::EncodeAztec;
using printersim::EncodeBarcode;
using printersim::EncodeDataMatrix;
using printersim::EncodePdf417;
using ZXing::BarcodeFormat;

constexpr int kQuiet = 12; // modules of white around a symbol, as on paper

// Rows of modules drawn `scale` pixels a module and `rowHeight` modules a row, then read.
ZXing::Result Read(const std::vector<bool> &modules, int width, int rowHeight, int scale, BarcodeFormat format)
{
    const int rows = static_cast<int>(modules.size()) / width;
    const int pixelWidth = (width + 2 * kQuiet) * scale;
    const int pixelHeight = (rows * rowHeight + 2 * kQuiet) * scale;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight), 255);
    for (int y = 0; y < pixelHeight; ++y) {
        const int row = (y / scale - kQuiet) / rowHeight;
        if (y / scale < kQuiet || row >= rows)
            continue;
        for (int x = 0; x < pixelWidth; ++x) {
            const int column = x / scale - kQuiet;
            if (column >= 0 && column < width && modules[static_cast<std::size_t>(row * width + column)])
                pixels[static_cast<std::size_t>(y * pixelWidth + x)] = 0;
        }
    }
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setReturnCodabarStartEnd(true); // the printer prints them
    return ZXing::ReadBarcode({pixels.data(), pixelWidth, pixelHeight, ZXing::ImageFormat::Lum}, hints);
}

struct Linear {
    int symbology; // GS k's second form
    std::string data;
    BarcodeFormat format;
    std::string read; // what a reader gets, and what the printer prints under the bars
};

class LinearSymbol : public testing::TestWithParam<Linear> {};

TEST_P(LinearSymbol, ReadsBackAsThePrinterPrintsIt)
{
    const Linear &c = GetParam();
    const auto bars = EncodeBarcode(c.symbology, c.data);
    ASSERT_TRUE(bars) << c.data;
    const auto width = static_cast<int>(bars->size());
    const ZXing::Result result = Read(*bars, width, 40, 2, c.format);
    ASSERT_TRUE(result.isValid()) << c.data << ": nothing read";
    EXPECT_EQ(result.text(), c.read);
    EXPECT_EQ(BarcodeHriText(c.symbology, c.data), c.read);
}

INSTANTIATE_TEST_SUITE_P(
    GsK, LinearSymbol,
    testing::Values(Linear{65, "01234567890", BarcodeFormat::UPCA, "012345678905"},
                    Linear{65, "012345678905", BarcodeFormat::UPCA, "012345678905"},
                    Linear{67, "313063057461", BarcodeFormat::EAN13, "3130630574613"},
                    Linear{67, "3130630574613", BarcodeFormat::EAN13, "3130630574613"},
                    Linear{68, "9638507", BarcodeFormat::EAN8, "96385074"},
                    // Drawn as an EAN-13 of another number while the check digit was taken as data.
                    Linear{68, "96385074", BarcodeFormat::EAN8, "96385074"},
                    Linear{69, "ABC-123", BarcodeFormat::Code39, "ABC-123"},
                    Linear{70, "12345678", BarcodeFormat::ITF, "12345678"},
                    // Unreadable while the bars were sampled one module short.
                    Linear{71, "A40156B", BarcodeFormat::Codabar, "A40156B"},
                    Linear{72, "ABC123", BarcodeFormat::Code93, "ABC123"},
                    Linear{73, "Receipt 42", BarcodeFormat::Code128, "Receipt 42"},
                    Linear{79, "ABC-123456", BarcodeFormat::Code128, "ABC-123456"}));

// Codabar, CODE39 and ITF are made of narrow and wide elements only: a bar sampled a module too
// wide (Codabar drawn from 72 samples of its 71 modules) is a third width that no printer makes.
TEST(LinearSymbol, TwoWidthSymbologiesHaveTwoElementWidths)
{
    for (const auto &[symbology, data] : {std::pair{71, "A40156B"}, std::pair{69, "ABC-123"}, std::pair{70, "1234"}}) {
        const auto bars = EncodeBarcode(symbology, data);
        ASSERT_TRUE(bars) << data;
        std::set<int> widths;
        int run = 1;
        for (std::size_t i = 1; i <= bars->size(); ++i) {
            if (i < bars->size() && (*bars)[i] == (*bars)[i - 1]) {
                ++run;
            } else {
                widths.insert(run);
                run = 1;
            }
        }
        EXPECT_EQ(widths.size(), 2u) << symbology << " " << data;
    }
}

TEST(LinearSymbol, GsOneDataBarCarriesTheItemNumberWithItsCheckDigit)
{
    const auto bars = EncodeBarcode(75, "2001234567890");
    ASSERT_TRUE(bars);
    const ZXing::Result result = Read(*bars, static_cast<int>(bars->size()), 40, 2, BarcodeFormat::DataBar);
    ASSERT_TRUE(result.isValid());
    EXPECT_EQ(result.text(), "20012345678909");
}

TEST(LinearSymbol, ACheckDigitThatDoesNotMatchOrDataOutsideTheSymbologyIsNotDrawn)
{
    struct Unfit {
        int symbology;
        const char *data;
    };
    for (const Unfit &c :
         {Unfit{65, "012345678901"}, Unfit{67, "3130630574614"}, Unfit{68, "96385075"}, Unfit{68, "9638507x"},
          Unfit{67, "31306305746"}, Unfit{70, "12A4"}, Unfit{74, "0101"}, Unfit{64, "123"}, Unfit{69, ""}})
        EXPECT_FALSE(EncodeBarcode(c.symbology, c.data)) << c.symbology << " " << c.data;
}

TEST(Pdf417, ReadsBackWithTheShapeLeftToTheEncoderOrGiven)
{
    std::string data = "PDF417 from printer-sim: ";
    for (int byte = 0x20; byte < 0x7F; ++byte)
        data += static_cast<char>(byte);
    for (const auto &[columns, rows, level] : {std::tuple{0, 0, -1}, std::tuple{4, 0, 2}, std::tuple{0, 30, 5}}) {
        const auto symbol = EncodePdf417(data, columns, rows, level);
        ASSERT_TRUE(symbol) << columns << " columns, " << rows << " rows";
        if (rows > 0) {
            EXPECT_EQ(symbol->Rows(), rows);
        }
        const ZXing::Result result = Read(symbol->dark, symbol->width, 3, 2, BarcodeFormat::PDF417);
        ASSERT_TRUE(result.isValid()) << columns << " columns, " << rows << " rows";
        EXPECT_EQ(result.text(), data);
    }
    EXPECT_FALSE(EncodePdf417("", 0, 0, -1));
}

} // namespace

namespace {

// The sizes the Aztec and Data Matrix standards give a symbol of the form asked for.
TEST(MatrixSymbols, TakeTheFormAndLayersAsked)
{
    const std::string data = "Receipt 42";
    const auto compact = EncodeAztec(data, true, 2, 23);
    ASSERT_TRUE(compact);
    EXPECT_EQ(compact->width, 11 + 4 * 2); // compact: 11 + 4 per layer
    const auto fullRange = EncodeAztec(data, false, 6, 23);
    ASSERT_TRUE(fullRange);
    EXPECT_EQ(fullRange->width, 41); // full range: 15 + 4 per layer, and a reference grid line each side
    EXPECT_FALSE(EncodeAztec(data, true, 5, 23)) << "a compact symbol has at most 4 layers";
    EXPECT_FALSE(EncodeAztec(std::string(100, 'x'), true, 1, 23)) << "more than one layer holds";
    const auto square = EncodeDataMatrix(data, true);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->width, square->Rows());
    EXPECT_FALSE(EncodeDataMatrix("", true));
}

} // namespace
