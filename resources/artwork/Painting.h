#pragma once
// Small drawing helpers shared by the launcher's and the Ethernet library's artwork.

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace artwork {

// A transparent ARGB picture of the given size.
QImage blankImage(int width, int height);

// From `from` at `top` down to `to` at `bottom`.
QLinearGradient verticalGradient(double top, double bottom, const QColor &from, const QColor &to);

// A painter with anti-aliasing for shapes and text.
void prepare(QPainter &painter);

// The dark grey woven texture: basket weave of threads, grey levels 38 to 46.
QImage wovenTexture(int width, int height);

// Text in the largest DejaVu Sans size that fits the rectangle, aligned as asked.
void drawFittedText(QPainter &painter, const QRectF &box, const QString &text, const QColor &colour, bool bold,
                    Qt::Alignment alignment = Qt::AlignCenter);
// The pixel size drawFittedText would choose.
int fittedPixelSize(const QRectF &box, const QString &text, bool bold);
// Text in DejaVu Sans at a given pixel size, aligned as asked: several pictures that must read
// as one family of words share one size.
void drawSizedText(QPainter &painter, const QRectF &box, const QString &text, const QColor &colour, bool bold,
                   int pixelSize, Qt::Alignment alignment = Qt::AlignCenter);

// A gear outline with teeth around a centre, inner hole left open.
QPainterPath gearPath(QPointF centre, double outerRadius, double rootRadius, double holeRadius, int teeth);

} // namespace artwork
