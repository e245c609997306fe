/*
 * Recolours a single pixel or a rectangle of an image; the image overload brings the picture to
 * premultiplied ARGB32, then passes each pixel that isn't fully transparent through the
 * single-pixel overload.
 */
#include "Effect.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace uikit {

namespace {
int brighten(int channel) noexcept
{
    // Channels from 232 up would overshoot: 232 gives 256.35, rounded to 256 and held at 255.
    return std::min(255, static_cast<int>(std::lround(1.05 * channel + 0.05 * 255.0)));
}
} // namespace

QRgb ApplyEffect(QRgb pixel, Effect effect) noexcept
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    switch (effect) {
    case Effect::Brighten:
        return qRgba(brighten(r), brighten(g), brighten(b), qAlpha(pixel));
    case Effect::Greyscale: {
        const int grey = std::min(255, static_cast<int>(std::lround(0.3 * r + 0.59 * g + 0.11 * b)));
        return qRgba(grey, grey, grey, qAlpha(pixel));
    }
    case Effect::None:
        break;
    }
    return pixel;
}

void ApplyEffect(QImage &image, const QRect &area, Effect effect)
{
    if (effect == Effect::None || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue; // nothing there to change
            // A stored colour channel must not exceed alpha: black at alpha 128 brightens to 13
            // unpremultiplied, then is stored as 7.
            line[x] = qPremultiply(ApplyEffect(qUnpremultiply(line[x]), effect));
        }
    }
}

} // namespace uikit
