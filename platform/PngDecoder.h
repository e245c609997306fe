#pragma once
// PNG decoding straight into the format the kit paints with, one row at a time: no second pass
// over the picture to convert it, no worker threads and no image plugins to look up. The pixels
// are those QImageReader gives, converted to ARGB32 premultiplied.

#include <QByteArrayView>
#include <QImage>

namespace platform {

// True with `image` set (ARGB32 premultiplied) for an 8-bit RGB or RGBA picture without
// interlacing or a transparent colour, which is what the artwork is. False, leaving `image` as
// it was, for any other kind and for damaged data: QImageReader decides those.
bool DecodePng(QByteArrayView bytes, QImage &image);

} // namespace platform
