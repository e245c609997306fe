// What the printer keeps in its settings shows on the picture: the code page text starts in (and
// returns to at ESC @), and the print density, lighter dots where the ink is.
#include "ReceiptRenderer.h"

#include <gtest/gtest.h>

#include <string>

using printersim::ReceiptPicture;
using printersim::ReceiptRenderer;

namespace {

ReceiptPicture Draw(const std::string &bytes, int codePage, int density)
{
    ReceiptRenderer renderer;
    renderer.UsePrinterSettings(codePage, density);
    renderer.Feed(bytes);
    return renderer.Picture();
}

long Darkness(const ReceiptPicture &picture)
{
    long sum = 0;
    for (const auto dot : picture.dots)
        sum += 255 - dot;
    return sum;
}

TEST(KeptSettings, TextStartsInTheKeptCodePageAndEscAtReturnsToIt)
{
    // 0xE9 is é in WPC1252 (16) and a Greek theta in PC437 (0).
    const std::string text = "caf\xE9\n\x1b@caf\xE9\n";
    const ReceiptPicture kept = Draw(text, 16, 0);
    const ReceiptPicture chosen = Draw("\x1bt\x10"
                                       "caf\xE9\n\x1b@\x1bt\x10"
                                       "caf\xE9\n",
                                       0, 0);
    EXPECT_EQ(kept.dots, chosen.dots);
    EXPECT_NE(kept.dots, Draw(text, 0, 0).dots);
}

TEST(KeptSettings, ALighterDensityMakesTheSameDotsLighter)
{
    // Text and a solid block of a raster image.
    const std::string bytes = std::string("Density\n\x1dv0\x00\x02\x00\x10\x00", 15) + std::string(32, '\xFF');
    const ReceiptPicture light = Draw(bytes, 0, -6);
    const ReceiptPicture normal = Draw(bytes, 0, 0);
    const ReceiptPicture dark = Draw(bytes, 0, 6);
    ASSERT_EQ(light.dots.size(), normal.dots.size());
    EXPECT_LT(Darkness(light), Darkness(normal));
    // Full dots are as black as the picture goes: a darker density cannot make them darker.
    EXPECT_GE(Darkness(dark), Darkness(normal));
    // A full dot stays a dot, only lighter: the receipt still reads.
    for (int y = 0; y < normal.height; ++y) {
        for (int x = 0; x < normal.width; ++x) {
            if (normal.dots[static_cast<std::size_t>(y * normal.width + x)] == 0) {
                ASSERT_TRUE(light.Ink(x, y)) << x << "," << y;
            }
        }
    }
}

} // namespace
