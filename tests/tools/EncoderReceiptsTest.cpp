// Receipts made by two encoders nobody here wrote (esc-pos-encoder and receiptline, their bytes
// kept in tests/tools/encoders/fixtures), as printer-sim draws them: against reference pictures in
// tests/tools/reference/encoders/ (RECEIPT_UPDATE_REFERENCES=1 writes them anew after a deliberate
// change), and checks that need no picture: the symbols read back, the two ways esc-pos-encoder
// sends its picture draw alike, and no command is passed over unknown.
#include "ReceiptRenderer.h"
#include "ReferencePicture.h"

#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using printersim::ReceiptPicture;
using printersim::ReceiptRenderer;
using ZXing::BarcodeFormat;

namespace {

const char *const kFixtures[] = {"esc-pos-encoder-column", "esc-pos-encoder-raster", "receiptline-cp437",
                                 "receiptline-multilingual"};

std::string ReadFixture(const std::string &name)
{
    std::ifstream file(std::string(ENCODER_FIXTURES) + "/" + name + ".bin", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct Drawn {
    ReceiptPicture picture;
    std::vector<std::string> log;
};

Drawn Draw(const std::string &name)
{
    const std::string bytes = ReadFixture(name);
    EXPECT_FALSE(bytes.empty()) << "no fixture " << name;
    Drawn drawn;
    ReceiptRenderer renderer;
    renderer.SetLog([&drawn](const std::string &line) { drawn.log.push_back(line); });
    renderer.Feed(bytes);
    drawn.picture = renderer.Picture();
    return drawn;
}

class EncoderReceipt : public ::testing::TestWithParam<const char *> {};

TEST_P(EncoderReceipt, MatchesItsReference)
{
    const std::string name = GetParam();
    const ReceiptPicture picture = Draw(name).picture;
    ASSERT_GT(picture.height, 0);
    const std::string reference = std::string(RECEIPT_REFERENCES) + "/encoders/" + name + ".png";
    if (referencepicture::Writing()) {
        ASSERT_TRUE(referencepicture::Write(picture, reference));
        GTEST_SKIP() << "reference written: " << reference;
    }
    EXPECT_TRUE(referencepicture::Matches(picture, reference));
}

// The only command of theirs printer-sim does not know is esc-pos-encoder's italic, ESC 4, which
// is no ESC/POS command; every other line would be a command drawn wrong or not at all.
TEST_P(EncoderReceipt, PassesOverNothingButEscPosEncodersItalic)
{
    const std::string name = GetParam();
    const bool escPosEncoder = name.starts_with("esc-pos-encoder");
    const std::vector<std::string> log = Draw(name).log;
    for (const std::string &line : log)
        EXPECT_NE(line.find("ESC 0x34"), std::string::npos) << line;
    EXPECT_EQ(log.size(), escPosEncoder ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EncoderReceipt, ::testing::ValuesIn(kFixtures), [](const auto &info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

TEST(EncoderReceipts, EscPosEncodersColumnAndRasterPicturesDrawAlike)
{
    const ReceiptPicture column = Draw("esc-pos-encoder-column").picture;
    const ReceiptPicture raster = Draw("esc-pos-encoder-raster").picture;
    ASSERT_EQ(column.height, raster.height);
    EXPECT_EQ(column.dots, raster.dots);
}

// The text of the symbol of one format on the receipt (each receipt has one of each), found by the
// reader on the whole picture; empty when none reads.
std::string Symbol(const ReceiptPicture &picture, BarcodeFormat format)
{
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setReturnCodabarStartEnd(true);
    return ZXing::ReadBarcode({picture.dots.data(), picture.width, picture.height, ZXing::ImageFormat::Lum}, hints)
        .text();
}

TEST(EncoderReceipts, TheirBarcodesAndQrCodesReadBack)
{
    const std::vector<std::pair<std::string, BarcodeFormat>> escPosEncoder = {
        {"3130630574613", BarcodeFormat::EAN13},
        {"96385074", BarcodeFormat::EAN8},
        {"A40156B", BarcodeFormat::Codabar},
        {"ABC-123", BarcodeFormat::Code128},
        {"https://example.com/r/1", BarcodeFormat::QRCode},
    };
    const std::vector<std::pair<std::string, BarcodeFormat>> receiptline = {
        {"2012345678903", BarcodeFormat::EAN13},
        {"ABC-123", BarcodeFormat::Code128},
        {"https://example.com/r/1", BarcodeFormat::QRCode},
    };
    for (const char *name : kFixtures) {
        SCOPED_TRACE(name);
        const ReceiptPicture picture = Draw(name).picture;
        const auto &expected = std::string(name).starts_with("esc-pos-encoder") ? escPosEncoder : receiptline;
        for (const auto &[text, format] : expected)
            EXPECT_EQ(Symbol(picture, format), text) << ZXing::ToString(format);
    }
}

} // namespace
