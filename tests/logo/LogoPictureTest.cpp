// Picture files to the printer's black and white dots: the four ways to make grey black and white,
// scaling and adjustments, and the files that cannot be used.
#include "LogoPicture.h"
#include "TemporaryFolder.h"

#include <QGuiApplication>
#include <QPainter>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace logo;
using ::testing::HasSubstr;

namespace {

GreyImage Flat(int width, int height, std::uint8_t level)
{
    return {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), level)};
}

double BlackShare(const MonoImage &mono, int x0 = 0, int x1 = -1)
{
    x1 = x1 < 0 ? mono.width : x1;
    int black = 0;
    for (int y = 0; y < mono.height; ++y) {
        for (int x = x0; x < x1; ++x)
            black += mono.Black(x, y) ? 1 : 0;
    }
    return static_cast<double>(black) / ((x1 - x0) * mono.height);
}

constexpr Dither kAll[] = {Dither::Threshold, Dither::FloydSteinberg, Dither::Atkinson, Dither::Ordered};

// Paper stays paper and black stays black (an odd size: the last row alone, a part-filled last
// byte); a mid grey comes out at its share of the dots, except by a plain threshold, which puts
// the whole grey on one side.
TEST(Dithering, EachMethodKeepsTheLevelOfAFlatGrey)
{
    for (Dither dither : kAll) {
        SCOPED_TRACE(DitherName(dither));
        EXPECT_EQ(BlackShare(ToMono(Flat(61, 63, 255), dither)), 0.0);
        const MonoImage black = ToMono(Flat(61, 63, 0), dither);
        EXPECT_EQ(BlackShare(black), 1.0);
        EXPECT_EQ(black.rows[7], 0xF8) << "the dots past the width stay blank";
        EXPECT_EQ(black.rows.back(), 0xF8);
        const double grey = BlackShare(ToMono(Flat(61, 63, 96), dither)); // 62 % of the way to black
        if (dither == Dither::Threshold)
            EXPECT_EQ(grey, 1.0);
        else
            EXPECT_NEAR(grey, 1.0 - 96.0 / 255.0, 0.05);
    }
}

// Across a gradient from white to black, each eighth of the width prints more black than the one
// before it: the error of one dot never runs away into the next.
TEST(Dithering, AGradientDarkensStepByStep)
{
    GreyImage gradient{256, 32, {}};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 256; ++x)
            gradient.levels.push_back(static_cast<std::uint8_t>(255 - x));
    }
    for (Dither dither : {Dither::FloydSteinberg, Dither::Atkinson, Dither::Ordered}) {
        const MonoImage mono = ToMono(gradient, dither);
        double previous = -1;
        for (int part = 0; part < 8; ++part) {
            const double share = BlackShare(mono, part * 32, part * 32 + 32);
            EXPECT_GT(share, previous) << DitherName(dither) << ", part " << part;
            previous = share;
        }
    }
    Dither parsed{};
    EXPECT_TRUE(ParseDither("atkinson", parsed));
    EXPECT_EQ(parsed, Dither::Atkinson);
    EXPECT_FALSE(ParseDither("Atkinson", parsed));
}

TEST(LogoPicture, ScaledToThePapersDotsWithTransparencyAsPaperAndAdjusted)
{
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(0, 0, 100, 100, Qt::black); // left half black, right half clear
    LogoOptions options;
    options.dotWidth = kDotsOn58mm;
    options.dither = Dither::Threshold;
    const MonoImage mono = ToLogo(picture, options);
    EXPECT_EQ(mono.width, 384);
    EXPECT_EQ(mono.height, 192);
    EXPECT_GT(BlackShare(mono, 0, 180), 0.99);
    EXPECT_EQ(BlackShare(mono, 204, 384), 0.0);

    QImage grey(10, 10, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    options.dotWidth = 10;
    options.brightness = 60;
    EXPECT_EQ(BlackShare(ToLogo(grey, options)), 0.0) << "brighter: paper";
    options.brightness = -60;
    EXPECT_EQ(BlackShare(ToLogo(grey, options)), 1.0) << "darker: black";
    options.brightness = 0;
    options.contrast = -100;
    options.threshold = 127;
    EXPECT_EQ(BlackShare(ToLogo(grey, options)), 0.0) << "no contrast: all mid grey, above 127";

    // The preview is the dots themselves.
    const QImage preview = ToPicture(mono);
    ASSERT_EQ(preview.size(), QSize(384, 192));
    for (const QPoint point : {QPoint(10, 10), QPoint(300, 100), QPoint(179, 191)})
        EXPECT_EQ(preview.pixelColor(point) == Qt::black, mono.Black(point.x(), point.y())) << point.x();
}

TEST(LogoPicture, FilesThatCannotBeUsedSaySo)
{
    const TemporaryFolder folder("logo-files");
    const auto write = [&](const char *name, const std::string &bytes) {
        std::ofstream(folder.Path() / name, std::ios::binary) << bytes;
        return (folder.Path() / name).string();
    };
    QImage sample(40, 20, QImage::Format_RGB32);
    sample.fill(Qt::darkGray);
    for (const char *format : {"png", "bmp", "jpg"}) {
        const std::string path = (folder.Path() / (std::string("logo.") + format)).string();
        ASSERT_TRUE(sample.save(QString::fromStdString(path), format));
        const auto loaded = LoadPicture(path);
        ASSERT_TRUE(std::holds_alternative<QImage>(loaded)) << std::get<std::string>(loaded);
        EXPECT_EQ(std::get<QImage>(loaded).size(), QSize(40, 20)) << format;
    }
    const std::string gif = write("dot.gif", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                                                         ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                                                         35));
    EXPECT_TRUE(std::holds_alternative<QImage>(LoadPicture(gif)));

    // A PNG header that claims 100000 x 100000 pixels: refused before anything is decoded.
    const std::string huge(
        "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x02\0\0\0\x27\x30\x9c\x9f"
        "\0\0\0\x0bIDAT\x78\x9c\x63\x60\x40\x05\0\0\x10\0\x01\x39\xbd\x8f\x65\0\0\0\0IEND\xae\x42\x60\x82",
        68);
    const std::string png = (folder.Path() / "logo.png").string();
    std::ifstream in(png, std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), {}};
    const struct {
        std::string path;
        const char *said;
    } cases[] = {
        {(folder.Path() / "none.png").string(), "there is no such file"},
        {write("text.png", "not a picture at all"), "not a picture that can be read"},
        {write("cut.png", whole.substr(0, whole.size() / 2)), "not a picture that can be read"},
        {write("huge.png", huge), "at most 8192 on a side"},
    };
    for (const auto &c : cases) {
        const auto loaded = LoadPicture(c.path);
        ASSERT_TRUE(std::holds_alternative<std::string>(loaded)) << c.path;
        EXPECT_THAT(std::get<std::string>(loaded), HasSubstr(c.said));
    }
}

} // namespace
