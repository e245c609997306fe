#include "BandedDrawing.h"

#include <cmath>

namespace platform {

namespace {
// Qt splits a drawing of n rows into (n + 32) / 64 pieces: up to 95 rows stay in one.
constexpr int kBandRows = 64;
} // namespace

void DrawImageInBands(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source)
{
    const QRectF from = source.isNull() ? QRectF(image.rect()) : source;
    const auto top = static_cast<int>(std::floor(target.top()));
    const auto bottom = static_cast<int>(std::ceil(target.bottom()));
    if (bottom - top <= kBandRows || !painter.worldTransform().isIdentity()) {
        painter.drawImage(target, image, from);
        return;
    }
    for (int y = top; y < bottom; y += kBandRows) {
        painter.save();
        painter.setClipRect(QRectF(target.left(), y, target.width(), kBandRows), Qt::IntersectClip);
        painter.drawImage(target, image, from);
        painter.restore();
    }
}

} // namespace platform
