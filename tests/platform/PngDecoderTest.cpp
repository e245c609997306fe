/*
 * Holds platform::DecodePng against Qt's own PNG reader. A picture that the decoder accepts must
 * equal QtDecoded of the same bytes, pixel for pixel and in the premultiplied format. One that it
 * refuses must return false and leave the caller's image alone, which the tests see by passing in
 * Untouched. LoadModulePng must still load the kinds that the decoder leaves to Qt. The bytes come
 * from the programs' resource folders, from images that PngOf encodes in memory, and from small
 * test resources.
 */
#include "PngDecoder.h"
#include "ModuleResources.h"

#include <QBuffer>
#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {
// What QImageReader makes of the same bytes, in the format the pictures are painted with.
QImage QtDecoded(const QByteArray &bytes)
{
    return QImage::fromData(bytes, "png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The format of the image decides the kind of PNG that Qt writes: ARGB32 becomes RGBA, RGB32
// becomes RGB without alpha, Grayscale8 becomes grey and RGBA64 gets 16 bits per channel.
QByteArray PngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "png"));
    return bytes;
}

// QFile opens paths on disk and ":/" resource paths alike, and the tests use both.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A picture that stands for "left as it was".
QImage Untouched()
{
    // Size and format both differ from what the decoder would produce for any picture used here,
    // so even a partly replaced image fails the comparison.
    QImage image(2, 1, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    return image;
}

TEST(PngDecoder, EveryPictureOfTheProgramsComesOutAsQtDecodesIt)
{
    int pictures = 0;
    for (const char *folder : {"trevane/png", "trevane/icon", "lomex/png"}) {
        QDirIterator files(QStringLiteral(PROJECT_RESOURCES "/") + QString::fromLatin1(folder), {"*.png"});
        while (files.hasNext()) {
            const QString path = files.next();
            const QByteArray bytes = FileBytes(path);
            QImage decoded;
            ASSERT_TRUE(platform::DecodePng(bytes, decoded)) << path.toStdString();
            EXPECT_EQ(decoded, QtDecoded(bytes)) << path.toStdString();
            ++pictures;
        }
    }
    // A missing folder gives an empty iterator and no error, so without a count the loop could
    // pass having compared nothing.
    EXPECT_GT(pictures, 30); // the folders were found
}

TEST(PngDecoder, EveryAlphaWithEveryChannelValuePremultipliesAsQtDoes)
{
    // One row for each alpha and one column for each value. Red and green run through all 256
    // values in every row, in opposite directions, and blue mixes both: v = 10 with a = 200 gives
    // 570 & 0xff = 58.
    QImage rgba(256, 256, QImage::Format_ARGB32);
    for (int a = 0; a < 256; ++a) {
        for (int v = 0; v < 256; ++v)
            rgba.setPixel(v, a, qRgba(v, 255 - v, (v * 37 + a) & 0xff, a));
    }
    // Three rows shift green by 85 each, so the channels do not simply repeat one another: v = 200
    // in row 2 gives 370 & 0xff = 114.
    QImage opaque(256, 3, QImage::Format_RGB32);
    for (int v = 0; v < 256; ++v) {
        for (int y = 0; y < 3; ++y)
            opaque.setPixel(v, y, qRgb(v, (v + 85 * y) & 0xff, 255 - v));
    }
    for (const QImage &source : {rgba, opaque}) {
        const QByteArray bytes = PngOf(source);
        QImage decoded;
        ASSERT_TRUE(platform::DecodePng(bytes, decoded));
        // Holds for the opaque source too: the result's format does not follow the file's.
        EXPECT_EQ(decoded.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(decoded, QtDecoded(bytes));
    }
}

// tests/platform/png: 1 is a paletted 3 x 2 with a half-transparent entry, 2 an interlaced RGBA
// 3 x 3, 3 an RGB 2 x 2 whose green is the transparent colour.
TEST(PngDecoder, OtherKindsAreLeftToQtAndStillLoad)
{
    // Both images are valid PNGs of kinds that the decoder does not take, so a refusal here does
    // not mean damage.
    QImage grey(5, 4, QImage::Format_Grayscale8);
    grey.fill(77);
    QImage deep(5, 4, QImage::Format_RGBA64);
    deep.fill(QColor::fromRgba64(1000, 40000, 65535, 30000));
    for (const QByteArray &bytes : {PngOf(grey), PngOf(deep)}) {
        QImage image = Untouched();
        EXPECT_FALSE(platform::DecodePng(bytes, image));
        EXPECT_EQ(image, Untouched());
    }
    for (int id : {1, 2, 3}) {
        const QByteArray bytes = FileBytes(QStringLiteral(":/dialogtest/png/%1.png").arg(id));
        QImage image = Untouched();
        EXPECT_FALSE(platform::DecodePng(bytes, image)) << id;
        EXPECT_EQ(image, Untouched()) << id;
        const QImage loaded = platform::LoadModulePng("dialogtest", platform::ResourceKind::Png, id);
        EXPECT_FALSE(loaded.isNull()) << id;
        EXPECT_EQ(loaded, QtDecoded(bytes)) << id;
    }
    // Checks the value itself and not just agreement with Qt: at alpha 128 green 128 becomes 64
    // and blue 255 becomes 128.
    EXPECT_EQ(platform::LoadModulePng("dialogtest", platform::ResourceKind::Png, 1).pixel(1, 0),
              qPremultiply(qRgba(0, 128, 255, 128)));
    // The transparent colour gets alpha 0, and premultiplying by 0 clears the colour channels as
    // well, so the whole pixel is 0.
    EXPECT_EQ(platform::LoadModulePng("dialogtest", platform::ResourceKind::Png, 3).pixel(1, 0), 0u);
}

TEST(PngDecoder, DamagedDataIsRefusedAndLeavesTheImage)
{
    QImage source(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgba(x * 6, y * 8, (x * y) & 0xff, 200));
    }
    const QByteArray whole = PngOf(source);
    // The offset of the chunk's type; the image data begins four bytes further on. So data + 10 is
    // six bytes into the compressed data, and a cut at data + 40 keeps 36 bytes of it.
    const qsizetype data = whole.indexOf("IDAT");
    ASSERT_GT(data, 0);
    QByteArray badChecksum = whole;
    // Flipping one bit is enough to make the chunk's checksum wrong.
    badChecksum[data + 10] = static_cast<char>(badChecksum[data + 10] ^ 0x40);
    QByteArray badHeader = whole;
    // The width is the big-endian number in bytes 16 to 19, behind the 8-byte signature and the
    // chunk's length and type. Its top byte turns 40 into 0x7f000028.
    badHeader[16] = 0x7f; // a width of more than two thousand million
    // A PNG ends with an IEND chunk of 12 bytes: length, type and checksum with no data. Cutting
    // off just those leaves the image data whole, and the picture must be refused all the same.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"signature only", whole.left(8)},
        {"header cut short", whole.left(20)},
        {"cut inside the image data", whole.left(data + 40)},
        {"image data without its end", whole.left(whole.size() - 12)},
        {"a changed byte in the image data", badChecksum},
        {"an impossible width", badHeader},
        {"not a PNG", QByteArray("GIF89a and some more bytes to read")},
    };
    for (const auto &damaged : cases) {
        QImage image = Untouched();
        EXPECT_FALSE(platform::DecodePng(damaged.bytes, image)) << damaged.name;
        EXPECT_EQ(image, Untouched()) << damaged.name;
    }
    QImage image;
    EXPECT_TRUE(platform::DecodePng(whole, image)); // the same bytes undamaged
}

} // namespace
