/*
 * Checks that drawing a picture in bands gives exactly the pixels of one plain drawImage call.
 * Each comparison draws twice on equal canvases with the same painter settings, once each way, and
 * compares the whole images. The cases vary scale, position, clip and composition mode, and the
 * last test draws only a part of the picture.
 */
#include "BandedDrawing.h"
#include "ModuleResources.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {
QImage Artwork(const char *name)
{
    QFile file(QStringLiteral(PROJECT_RESOURCES "/trevane/png/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return platform::DecodePicture(file.readAll());
}

// A buffer with something under the picture, so that how it is blended shows.
QImage Canvas()
{
    QImage canvas(700, 460, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < canvas.height(); ++y) {
        // The colour changes from pixel to pixel, so a shifted or doubly blended band shows up. At
        // (300, 2), for example, red is 300 % 256 = 44, green is 2 and blue is 600 % 256 = 88.
        for (int x = 0; x < canvas.width(); ++x)
            canvas.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, 255));
    }
    return canvas;
}

// Sets up canvas and painter the same way for each call, so two results can differ only through
// draw. A null clip, as from QRect() or {}, leaves the painter unclipped.
QImage Drawn(const std::function<void(QPainter &)> &draw, QPainter::CompositionMode mode, const QRect &clip)
{
    QImage canvas = Canvas();
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(mode);
    if (!clip.isNull())
        painter.setClipRect(clip);
    draw(painter);
    return canvas;
}

TEST(DrawImageInBands, TheSamePixelsAsOneDrawing)
{
    const struct {
        const char *picture;
        QRectF target;
        QRect clip;
        QPainter::CompositionMode mode;
    } cases[] = {
        {"139.png", QRectF(2, 1, 653, 408), QRect(2, 1, 653, 408), QPainter::CompositionMode_SourceOver}, // squeezed
        {"139.png", QRectF(2, 1, 653, 408), QRect(), QPainter::CompositionMode_SourceOver},
        {"149.png", QRectF(1, 1, 654, 46), QRect(1, 1, 654, 46), QPainter::CompositionMode_SourceOver},
        {"140.png", QRectF(0, 0, 121, 130), QRect(0, 0, 121, 130), QPainter::CompositionMode_SourceOver},
        {"140.png", QRectF(3.5, 7.25, 181, 180), QRect(),
         QPainter::CompositionMode_SourceOver}, // own size, between pixels
        {"139.png", QRectF(0, 0, 800, 600), QRect(10, 20, 300, 333), QPainter::CompositionMode_Source},      // a copy
        {"143.png", QRectF(30, 40, 400, 300), QRect(0, 100, 700, 97), QPainter::CompositionMode_SourceOver}, // enlarged
    };
    for (const auto &c : cases) {
        const QImage picture = Artwork(c.picture);
        ASSERT_FALSE(picture.isNull());
        const QImage once = Drawn([&](QPainter &painter) { painter.drawImage(c.target, picture); }, c.mode, c.clip);
        const QImage banded =
            Drawn([&](QPainter &painter) { platform::DrawImageInBands(painter, c.target, picture); }, c.mode, c.clip);
        // The comparison allows no tolerance: a seam or a rounding difference at the edge of a
        // band fails it.
        EXPECT_EQ(banded, once) << c.picture << " into " << c.target.width() << " x " << c.target.height();
        // Without this check, two drawings that both left the canvas untouched would pass as
        // equal.
        EXPECT_NE(once, Canvas()) << c.picture; // it drew
    }
}

TEST(DrawImageInBands, OnlyThePartOfThePictureAsked)
{
    const QImage picture = Artwork("139.png");
    // The 300 x 200 part fills a target of 600 x 400, a scale of 2, and starts away from the
    // picture's corner, so bands have to respect the offset as well as the scale.
    const QRectF source(100, 50, 300, 200);
    const QRectF target(0, 0, 600, 400);
    const QImage once = Drawn([&](QPainter &painter) { painter.drawImage(target, picture, source); },
                              QPainter::CompositionMode_Source, {});
    const QImage banded =
        Drawn([&](QPainter &painter) { platform::DrawImageInBands(painter, target, picture, source); },
              QPainter::CompositionMode_Source, {});
    EXPECT_EQ(banded, once);
}
} // namespace
