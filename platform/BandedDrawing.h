#pragma once
// Qt's raster painting hands any picture drawn over more than 95 rows to its thread pool in
// pieces and waits for them. For pictures of a dialog's size, starting a pool thread and each
// hand-over (a wake-up on another processor) cost more than the drawing itself. Drawn in bands of
// fewer rows, each clipped to its band, a picture takes the same pixels on the painting thread:
// each pixel is computed from its own position, whatever the clip.

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace platform {

// As painter.drawImage(target, image, source), in bands; a null source rectangle is the whole
// picture.
void DrawImageInBands(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source = QRectF());

} // namespace platform
