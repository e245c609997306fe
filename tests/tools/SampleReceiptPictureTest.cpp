// The sample print's receipt with a stored logo, as printer-sim draws it, against reference
// pictures in tests/tools/reference/ (RECEIPT_UPDATE_REFERENCES=1 writes them anew after a
// deliberate change): the whole receipt, every command the sample print and logo set-up send.
#include "EscPosPrint.h"
#include "LogoPicture.h"
#include "ReceiptRenderer.h"
#include "ReferencePicture.h"
#include "SampleReceipt.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace {

// A logo with curves, straight edges and a grey gradient, so every part of the conversion shows.
QImage LogoSource()
{
    QImage picture(240, 120, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QLinearGradient grey(0, 0, 240, 0);
    grey.setColorAt(0, Qt::black);
    grey.setColorAt(1, Qt::white);
    painter.fillRect(0, 80, 240, 40, grey);
    painter.setBrush(Qt::black);
    painter.drawEllipse(10, 10, 60, 60);
    painter.drawRect(100, 20, 120, 40);
    return picture;
}

using Form = printer::escpos::StoredLogo::Form;

// The logo stored in either form draws the same receipt (its size is whole bytes both ways).
printersim::ReceiptPicture Render(int paperMm, Form form)
{
    logo::LogoOptions options;
    options.dotWidth = paperMm == 80 ? logo::kDotsOn80mm : logo::kDotsOn58mm;
    options.fitToPaper = true; // the receipt's whole width, as the references were drawn
    options.dither = logo::Dither::FloydSteinberg;
    const logo::MonoImage mono = logo::ToLogo(LogoSource(), options);
    const auto define = form == Form::Graphics
                            ? printer::escpos::DefineStoredGraphics("L1", mono.width, mono.height, mono.rows)
                            : printer::escpos::DefineBitImage(mono.width, mono.height, mono.rows);
    const auto receipt = printer::BuildSampleReceipt(
        {paperMm, 16, printer::escpos::StoredLogo{form, form == Form::Graphics ? "L1" : ""}});
    printersim::ReceiptRenderer renderer(paperMm == 80 ? printersim::ReceiptRenderer::kPaper80
                                                       : printersim::ReceiptRenderer::kPaper58);
    renderer.Feed(std::string(define.begin(), define.end()));
    renderer.Feed(std::string(receipt->begin(), receipt->end()));
    return renderer.Picture();
}

class SampleReceiptPicture : public ::testing::TestWithParam<std::tuple<int, Form>> {};

TEST_P(SampleReceiptPicture, MatchesItsReference)
{
    const auto [paperMm, form] = GetParam();
    const printersim::ReceiptPicture picture = Render(paperMm, form);
    ASSERT_GT(picture.height, 0);
    const std::string reference = std::string(RECEIPT_REFERENCES) + "/sample_" + std::to_string(paperMm) + ".png";
    if (referencepicture::Writing() && form == Form::Graphics) {
        ASSERT_TRUE(referencepicture::Write(picture, reference));
        GTEST_SKIP() << "reference written: " << reference;
    }
    EXPECT_TRUE(referencepicture::Matches(picture, reference));

    // The stored logo heads the receipt: ink in its first rows, as wide as the paper's logo.
    bool inkAtTheTop = false;
    for (int x = 0; x < picture.width && !inkAtTheTop; ++x)
        inkAtTheTop = picture.Ink(x, 40);
    EXPECT_TRUE(inkAtTheTop);
}

INSTANTIATE_TEST_SUITE_P(Paper, SampleReceiptPicture,
                         ::testing::Combine(::testing::Values(80, 58),
                                            ::testing::Values(Form::Graphics, Form::BitImage)),
                         [](const auto &info) {
                             return "mm" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == Form::Graphics ? "_graphics" : "_bit_image");
                         });

} // namespace
