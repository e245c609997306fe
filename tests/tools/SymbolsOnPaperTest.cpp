// Every symbol GS k and GS ( k print, as printer-sim draws them from the bytes a host sends, read
// back from the picture by an independent reader (ZXing) to the data sent with the check digits a
// printer computes; and the text under a barcode is the one the printer prints.
#include "ReceiptRenderer.h"

#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

#include <string>

using printersim::ReceiptPicture;
using printersim::ReceiptRenderer;
using ZXing::BarcodeFormat;

namespace {

ReceiptPicture Draw(const std::string &bytes)
{
    ReceiptRenderer renderer;
    renderer.Feed(bytes);
    return renderer.Picture();
}

ZXing::Result Read(const ReceiptPicture &picture, BarcodeFormat format)
{
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setReturnCodabarStartEnd(true);
    return ZXing::ReadBarcode({picture.dots.data(), picture.width, picture.height, ZXing::ImageFormat::Lum}, hints);
}

constexpr char kGs = 0x1D;

// GS w 2, GS h 80, then the barcode in the form that ends with NUL (m 0 to 6) or with a length.
std::string Barcode(int m, const std::string &data)
{
    std::string bytes = {kGs, 'w', 2, kGs, 'h', 80, kGs, 'k', static_cast<char>(m)};
    if (m <= 6)
        return bytes + data + '\0' + "\n";
    return bytes + static_cast<char>(data.size()) + data + "\n";
}

struct Symbology {
    int formA; // -1: only the form with a length
    int formB;
    std::string data;
    BarcodeFormat format;
    std::string read;
};

class GsKSymbol : public testing::TestWithParam<Symbology> {};

TEST_P(GsKSymbol, ReadsBackInBothForms)
{
    const Symbology &c = GetParam();
    for (const int m : {c.formA, c.formB}) {
        if (m < 0)
            continue;
        const ZXing::Result result = Read(Draw(Barcode(m, c.data)), c.format);
        ASSERT_TRUE(result.isValid()) << "GS k " << m << " " << c.data;
        EXPECT_EQ(result.text(), c.read) << "GS k " << m;
    }
}

INSTANTIATE_TEST_SUITE_P(Printer, GsKSymbol,
                         testing::Values(Symbology{0, 65, "01234567890", BarcodeFormat::UPCA, "012345678905"},
                                         Symbology{1, 66, "0123456", BarcodeFormat::UPCE, "01234565"},
                                         Symbology{2, 67, "313063057461", BarcodeFormat::EAN13, "3130630574613"},
                                         Symbology{3, 68, "96385074", BarcodeFormat::EAN8, "96385074"},
                                         Symbology{4, 69, "ABC-123", BarcodeFormat::Code39, "ABC-123"},
                                         Symbology{5, 70, "12345678", BarcodeFormat::ITF, "12345678"},
                                         Symbology{6, 71, "A40156B", BarcodeFormat::Codabar, "A40156B"},
                                         Symbology{-1, 72, "ABC123", BarcodeFormat::Code93, "ABC123"},
                                         Symbology{-1, 73, "{BReceipt 42", BarcodeFormat::Code128, "Receipt 42"},
                                         Symbology{-1, 75, "2001234567890", BarcodeFormat::DataBar, "20012345678909"},
                                         Symbology{-1, 79, "Receipt 42", BarcodeFormat::Code128, "Receipt 42"}));

// The text under the bars (GS H 2) is the printer's: an EAN-8 sent without its check digit prints
// the same eight digits as one sent with it.
TEST(GsKSymbol, TheTextUnderTheBarsCarriesTheCheckDigitThePrinterComputed)
{
    const std::string below = {kGs, 'H', 2};
    EXPECT_EQ(Draw(below + Barcode(68, "9638507")).dots, Draw(below + Barcode(68, "96385074")).dots);
    EXPECT_EQ(Draw(below + Barcode(65, "01234567890")).dots, Draw(below + Barcode(65, "012345678905")).dots);
    EXPECT_NE(Draw(below + Barcode(68, "9638507")).dots, Draw(Barcode(68, "9638507")).dots) << "no text drawn";
}

// One GS ( k function: cn, fn and what follows.
std::string Function(std::string parameters)
{
    const auto size = static_cast<char>(parameters.size());
    return std::string{kGs, '(', 'k', size, 0} + parameters;
}

struct TwoDimensional {
    const char *name;
    std::string settings; // GS ( k functions before the data is stored
    char cn;
    BarcodeFormat format;
};

class GsParenthesisKSymbol : public testing::TestWithParam<TwoDimensional> {};

// The data stored (fn 80) and printed (fn 81) after the settings, centred, between lines of text.
TEST_P(GsParenthesisKSymbol, ReadsBackToTheDataStored)
{
    const TwoDimensional &c = GetParam();
    const std::string data = "Receipt 42 \xC3\xA9 20.50";
    const std::string bytes = std::string("Total\n\x1b"
                                          "a\x01") +
                              c.settings + Function(std::string{c.cn, 80, 48} + data) + Function({c.cn, 81, 48}) +
                              "\n\n";
    const ZXing::Result result = Read(Draw(bytes), c.format);
    ASSERT_TRUE(result.isValid()) << c.name;
    EXPECT_EQ(std::string(result.bytes().begin(), result.bytes().end()), data) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Printer, GsParenthesisKSymbol,
    testing::Values(TwoDimensional{"QrCode", Function({49, 67, 4}) + Function({49, 69, 50}), 49, BarcodeFormat::QRCode},
                    TwoDimensional{"AztecCompact", Function({53, 66, 1, 0}) + Function({53, 67, 4}), 53,
                                   BarcodeFormat::Aztec},
                    TwoDimensional{"AztecFullRangeOfSixLayers", Function({53, 66, 0, 6}) + Function({53, 69, 50}), 53,
                                   BarcodeFormat::Aztec},
                    TwoDimensional{"DataMatrixSquare", Function({54, 67, 4}), 54, BarcodeFormat::DataMatrix},
                    TwoDimensional{"DataMatrixRectangle", Function({54, 66, 1, 0, 0}) + Function({54, 67, 3}), 54,
                                   BarcodeFormat::DataMatrix}),
    [](const testing::TestParamInfo<TwoDimensional> &info) { return std::string(info.param.name); });

// GS ( k with cn 48: columns, module width, row height and a level set, the data stored and printed.
TEST(Pdf417OnPaper, ReadsBackWithTheShapeTheHostSet)
{
    auto function = [](std::string parameters) { return Function(std::move(parameters)); };
    const std::string data = "Receipt 42: 3 items, total 20.50";
    const std::string bytes = function({48, 65, 4}) + function({48, 67, 2}) + function({48, 68, 4}) +
                              function({48, 69, 48, 50}) + function(std::string{48, 80, 48} + data) +
                              function({48, 81, 48});
    const ReceiptPicture picture = Draw(bytes);
    const ZXing::Result result = Read(picture, BarcodeFormat::PDF417);
    ASSERT_TRUE(result.isValid());
    EXPECT_EQ(result.text(), data);
    // Four data columns of 17 modules, with start, stop and two row indicators: 137 modules of 2 dots.
    int left = picture.width, right = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.Ink(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    EXPECT_EQ(right - left + 1, (17 * 4 + 17 * 2 + 17 + 18) * 2);
}

} // namespace
