/*
 * Checks the colour arithmetic of uikit::ApplyEffect in both its forms. A table of single pixels
 * runs through one parametrised test that compares results exactly, alpha included. A second test
 * brightens part of a premultiplied image and reads the pixels back unpremultiplied, with a
 * tolerance of 2 for the rounding such storage brings.
 */
#include "Effect.h"

#include <QImage>

#include <gtest/gtest.h>

#include <ostream>

namespace {
struct EffectCase {
    QRgb in;
    uikit::Effect effect;
    QRgb out;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case
// instead of dumping the struct's bytes.
void PrintTo(const EffectCase &c, std::ostream *os)
{
    *os << (c.effect == uikit::Effect::Brighten ? "brighten " : "greyscale ") << std::hex << c.in;
}

class EffectTest : public ::testing::TestWithParam<EffectCase> {};

TEST_P(EffectTest, ChannelArithmetic)
{
    EXPECT_EQ(uikit::ApplyEffect(GetParam().in, GetParam().effect), GetParam().out);
}

// Brighten adds 12.75 to 1.05 times the channel: 100 gives 117.75 -> 118, 150 gives 170.25 -> 170,
// and 240 gives 264.75, which is held at 255. Alpha comes back as it went in.
INSTANTIATE_TEST_SUITE_P(KnownPixels, EffectTest,
                         ::testing::Values(
                             // 1.05 * 0 + 0.05 = 0.05 -> 12.75 -> 13.
                             EffectCase{qRgba(0, 0, 0, 255), uikit::Effect::Brighten, qRgba(13, 13, 13, 255)},
                             EffectCase{qRgba(255, 250, 240, 255), uikit::Effect::Brighten, qRgba(255, 255, 255, 255)},
                             EffectCase{qRgba(100, 150, 200, 255), uikit::Effect::Brighten, qRgba(118, 170, 223, 255)},
                             EffectCase{qRgba(100, 150, 200, 77), uikit::Effect::Brighten, qRgba(118, 170, 223, 77)},
                             // 0.3 * 255 = 76.5 -> 77; 0.3*100 + 0.59*150 + 0.11*200 = 140.5 -> 141.
                             EffectCase{qRgba(255, 0, 0, 255), uikit::Effect::Greyscale, qRgba(77, 77, 77, 255)},
                             EffectCase{qRgba(100, 150, 200, 255), uikit::Effect::Greyscale, qRgba(141, 141, 141, 255)},
                             EffectCase{qRgba(100, 150, 200, 10), uikit::Effect::Greyscale, qRgba(141, 141, 141, 10)},
                             EffectCase{qRgba(1, 2, 3, 4), uikit::Effect::None, qRgba(1, 2, 3, 4)}));

TEST(EffectOnImage, WorksOnUnpremultipliedColourInsideTheAreaOnly)
{
    QImage image(3, 1, QImage::Format_ARGB32_Premultiplied);
    image.setPixel(0, 0, qPremultiply(qRgba(0, 0, 0, 128)));
    image.setPixel(1, 0, qPremultiply(qRgba(200, 100, 0, 128)));
    image.setPixel(2, 0, qPremultiply(qRgba(0, 0, 0, 255)));

    uikit::ApplyEffect(image, QRect(0, 0, 2, 1), uikit::Effect::Brighten);

    const QRgb dark = qUnpremultiply(image.pixel(0, 0));
    EXPECT_EQ(qAlpha(dark), 128);
    EXPECT_NEAR(qRed(dark), 13, 2); // premultiplied storage costs a little precision
    const QRgb warm = qUnpremultiply(image.pixel(1, 0));
    // 200 becomes 223 only if the colour is unpremultiplied first. Brightening the stored 100
    // would give 118, which reads back as about 235 and misses the tolerance.
    EXPECT_NEAR(qRed(warm), 223, 2);
    EXPECT_NEAR(qGreen(warm), 118, 2);
    EXPECT_NEAR(qBlue(warm), 13, 2);
    EXPECT_EQ(image.pixel(2, 0), qRgba(0, 0, 0, 255)); // outside the area
}
} // namespace
