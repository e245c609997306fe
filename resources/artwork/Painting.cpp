/*
 * Provides the canvas, gradient, text and gear shapes from which the artwork is built. Text goes
 * through one font function both when it is measured and when it is drawn, so a size found by
 * fittedPixelSize holds when drawSizedText uses it.
 */
#include "Painting.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artwork {

QImage blankImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size and format holds undefined pixels, so it has to be cleared before
    // anything is painted over it.
    image.fill(Qt::transparent);
    return image;
}

QLinearGradient verticalGradient(double top, double bottom, const QColor &from, const QColor &to)
{
    QLinearGradient gradient(QPointF(0, top), QPointF(0, bottom));
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

void prepare(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

QImage wovenTexture(int width, int height)
{
    // Cells of four threads alternate between running across and running down; each thread is
    // lit in its middle and dark at its edges, which reads as cloth at a glance.
    constexpr int thread = 4;
    constexpr int cell = thread * 4;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Pixel (5, 1) lies in cell (0, 0), so its thread runs across; row 1 is within the
            // thread, which adds 6, and the grain is 38 % 3 = 2, giving 38 + 6 + 2 = 46, the
            // brightest level.
            const bool across = ((x / cell) + (y / cell)) % 2 == 0;
            const int within = (across ? y : x) % thread;
            const int along = (across ? x : y) % cell;
            const int lit = within == 0 || within == thread - 1 ? 0 : 6;
            const int grain = (along * 7 + (across ? y : x) * 3) % 3;
            const int grey = std::clamp(38 + lit + grain, 38, 46);
            line[x] = qRgb(grey, grey, grey);
        }
    }
    return image;
}

namespace {
QFont textFont(bool bold, int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setPixelSize(pixelSize);
    return font;
}
} // namespace

int fittedPixelSize(const QRectF &box, const QString &text, bool bold)
{
    // The floor: 4 is returned even when the text does not fit at that size.
    int pixelSize = 4;
    // Tries sizes downwards and stops at the first that fits. The size is cut to whole pixels, so
    // a box 12 high starts at 15.6 and tests 15 first.
    for (double size = box.height() * 1.3; size > 4; size -= 0.25) {
        pixelSize = static_cast<int>(size);
        const QFontMetricsF metrics(textFont(bold, pixelSize));
        if (metrics.horizontalAdvance(text) <= box.width() &&
            metrics.ascent() + metrics.descent() <= box.height() + 2 && metrics.capHeight() <= box.height())
            break;
    }
    return pixelSize;
}

void drawSizedText(QPainter &painter, const QRectF &box, const QString &text, const QColor &colour, bool bold,
                   int pixelSize, Qt::Alignment alignment)
{
    // Saving and restoring keeps the caller's pen and font as they were.
    painter.save();
    painter.setFont(textFont(bold, pixelSize));
    painter.setPen(colour);
    painter.drawText(box, static_cast<int>(alignment), text);
    painter.restore();
}

void drawFittedText(QPainter &painter, const QRectF &box, const QString &text, const QColor &colour, bool bold,
                    Qt::Alignment alignment)
{
    drawSizedText(painter, box, text, colour, bold, fittedPixelSize(box, text, bold), alignment);
}

QPainterPath gearPath(QPointF centre, double outerRadius, double rootRadius, double holeRadius, int teeth)
{
    QPainterPath path;
    const double step = 2 * std::numbers::pi / teeth;
    for (int i = 0; i < teeth; ++i) {
        const double a = i * step;
        // Root, flank up, flat top, flank down: a quarter of the pitch each.
        const double angles[] = {a, a + step * 0.2, a + step * 0.45, a + step * 0.65};
        const double radii[] = {rootRadius, outerRadius, outerRadius, rootRadius};
        for (int k = 0; k < 4; ++k) {
            const QPointF p(centre.x() + radii[k] * std::cos(angles[k]), centre.y() + radii[k] * std::sin(angles[k]));
            if (i == 0 && k == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
    }
    // Closing draws the last stretch of root back to the first point.
    path.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, holeRadius, holeRadius);
    return path.subtracted(hole);
}

} // namespace artwork
