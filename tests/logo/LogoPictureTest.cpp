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
    options.fitToPaper = true;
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
        {write("huge.png", huge), "100000 x 100000 pixels; at most 33554432 pixels in all (32 megapixels)"},
    };
    for (const auto &c : cases) {
        const auto loaded = LoadPicture(c.path);
        ASSERT_TRUE(std::holds_alternative<std::string>(loaded)) << c.path;
        EXPECT_THAT(std::get<std::string>(loaded), HasSubstr(c.said));
    }
}

// Only the pixels in all count: a long, narrow banner is taken.
TEST(LogoPicture, AWidePictureOfFewPixelsIsTaken)
{
    const TemporaryFolder folder("logo-files");
    QImage banner(9000, 4, QImage::Format_RGB32);
    banner.fill(Qt::black);
    const std::string path = (folder.Path() / "banner.png").string();
    ASSERT_TRUE(banner.save(QString::fromStdString(path), "PNG"));
    const auto loaded = LoadPicture(path);
    ASSERT_TRUE(std::holds_alternative<QImage>(loaded)) << std::get<std::string>(loaded);
}

// A logo keeps its own size unless it must or is asked to change it, and never grows unasked.
TEST(LogoSize, OwnSizeUnlessWiderTallerOrAskedToFit)
{
    const struct {
        const char *what;
        SizeRequest request;
        int width, height;
        bool toPaper, toHeight;
        const char *said;
    } cases[] = {
        {"own size", {240, 96, 576, false, 2304}, 240, 96, false, false, ""},
        {"exactly the paper", {576, 10, 576, false, 2304}, 576, 10, false, false, ""},
        {"wider: shrunk", {1152, 200, 576, false, 2304}, 576, 100, true, false, "wider than the paper (576 dots)"},
        {"fit: enlarged", {240, 96, 576, true, 2304}, 576, 230, false, false, ""},
        {"fit on 58 mm", {768, 100, 384, true, 2304}, 384, 50, false, false, ""},
        {"taller: shrunk", {100, 4608, 576, false, 2304}, 50, 2304, false, true, "taller than the printer keeps"},
        {"wider then taller", {1152, 9216, 576, false, 2304}, 288, 2304, true, true, "shrunk to 288 x 2304"},
        {"no limit", {100, 4608, 576, false, 0}, 100, 4608, false, false, ""},
        {"a thin line stays a dot", {5000, 1, 576, false, 2304}, 576, 1, true, false, "wider"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const LogoSize size = PlanLogoSize(c.request);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        EXPECT_EQ(size.shrunkToPaper, c.toPaper);
        EXPECT_EQ(size.shrunkToHeight, c.toHeight);
        const std::string said = DescribeLogoSize(c.request, size);
        if (*c.said == '\0')
            EXPECT_EQ(said, "");
        else
            EXPECT_THAT(said, HasSubstr(c.said));
    }
}

// Line art in any two colours prints crisp: by a threshold halfway between its tones, at its own
// dots, with no speckles; a picture with grey tones is still dithered.
TEST(LogoPicture, LineArtIsThresholdedAndPhotosDithered)
{
    QImage art(240, 96, QImage::Format_ARGB32);
    art.fill(qRgb(10, 10, 60)); // navy ground, luma 15
    QPainter painter(&art);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(230, 40, 40)); // red disc, luma 96: both darker than the middle grey
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(20, 8, 80, 80);
    painter.end();
    const LogoOptions automatic;
    const MonoImage mono = ToLogo(art, automatic);
    ASSERT_EQ(mono.width, 240);
    ASSERT_EQ(mono.height, 96);
    EXPECT_EQ(ChooseConversion(ToGrey(art, automatic), automatic).dither, Dither::Threshold);
    EXPECT_NE(mono.Black(60, 48), mono.Black(200, 48)) << "the disc and its ground come apart";
    // Every row of the ground is one tone: no speckles.
    for (int x = 120; x < 240; ++x)
        ASSERT_EQ(mono.Black(x, 5), mono.Black(200, 48)) << x;

    LogoOptions chosen;
    chosen.dither = Dither::FloydSteinberg;
    EXPECT_EQ(ChooseConversion(ToGrey(art, chosen), chosen).dither, Dither::FloydSteinberg)
        << "the user's choice holds";

    QImage photo(256, 64, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 64; ++y)
            photo.setPixel(x, y, qRgb(x, x, x));
    }
    EXPECT_EQ(ChooseConversion(ToGrey(photo, automatic), automatic).dither, Dither::FloydSteinberg);
    EXPECT_NEAR(BlackShare(ToLogo(photo, automatic)), 0.5, 0.05);
}

} // namespace
