#pragma once
// PNG decoding straight into the format the kit paints with, one row at a time: no second pass
// over the picture to convert it (which Qt spreads over pool threads) and no image plugins to look
// up. The pixels are those QImageReader gives, converted to ARGB32 premultiplied.
//
// Only 8-bit RGB and RGBA pictures without interlacing or a transparent colour are taken (what
// the artwork is). Any other kind, and damaged data, are left to QImageReader.

#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include <memory>

namespace platform {

// One picture read in two steps, so that its memory can be taken on one thread and its rows
// decoded on another (one thread at a time).
class PngDecoder {
public:
    // Reads the header; `bytes` must outlive the decoder.
    explicit PngDecoder(QByteArrayView bytes);
    ~PngDecoder();
    PngDecoder(const PngDecoder &) = delete;
    PngDecoder &operator=(const PngDecoder &) = delete;

    // The picture's size when it is of a kind this decoder takes; empty otherwise.
    [[nodiscard]] QSize Size() const { return m_size; }
    // Decodes every row, ARGB32 premultiplied, into `bits` (Size().height() rows of
    // `bytesPerLine` bytes). Once only; false when the data turns out damaged.
    bool DecodeRows(uchar *bits, qsizetype bytesPerLine);

private:
    struct State;
    std::unique_ptr<State> m_state;
    QSize m_size;
    bool m_alpha = false;
};

// True with `image` set for a picture PngDecoder takes; false, leaving `image` as it was,
// otherwise.
bool DecodePng(QByteArrayView bytes, QImage &image);

} // namespace platform
