/*
 * Decodes PNG data held in memory with libpng, in two steps. The constructor checks signature and
 * header and sets m_size only for a kind it accepts; DecodeRows then continues the same libpng
 * stream into the caller's memory. An empty m_size thus means refused, unreadable or already used
 * up. DecodePng runs both steps on an image of its own. A libpng error jumps back to the setjmp in
 * readHeader or readRows, which then returns false.
 */
#include "PngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <utility>

namespace platform {

namespace {
struct Source {
    const unsigned char *data;
    std::size_t size;
    std::size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto *source = static_cast<Source *>(png_get_io_ptr(png));
    // The offset never passes the size, so the subtraction cannot wrap. With size 100 and offset
    // 90, a request for 12 exceeds the 10 left; png_error does not return, so nothing is copied.
    if (length > source->size - source->offset)
        png_error(png, "cut short");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// Errors end the decoding quietly: the caller leaves the data to QImageReader, which reports them.
[[noreturn]] void quietError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    bool transparentColour = false;
};

// libpng reports errors with longjmp: the two functions that call it hold nothing that would need
// destroying when it jumps back.
bool readHeader(png_structp png, png_infop info, Header &header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_get_IHDR(png, info, &header.width, &header.height, &header.depth, &header.colour, &header.interlace, nullptr,
                 nullptr);
    header.transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    return true;
}

// Rows arrive as B, G, R, A bytes: an ARGB32 pixel in this machine's order, premultiplied in place
// as QImage's own conversion does it.
bool readRows(png_structp png, png_infop info, bool alpha, uchar *bits, qsizetype bytesPerLine, int width, int height)
{
    // Set anew because the jump target made in readHeader ended when that function returned.
    if (setjmp(png_jmpbuf(png)))
        return false;
    // libpng delivers R, G, B, A, while a QRgb is the number 0xAARRGGBB, whose bytes in memory
    // depend on the machine. Pictures without alpha get 0xff as filler, which makes them opaque,
    // so they need no premultiplying.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        png_set_bgr(png);
        if (!alpha)
            png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    } else {
        png_set_swap_alpha(png);
        if (!alpha)
            png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
    }
    png_read_update_info(png, info);
    for (int y = 0; y < height; ++y) {
        uchar *line = bits + y * bytesPerLine;
        png_read_row(png, line, nullptr);
        if (alpha) {
            // Red 200, green 100, blue 0 at alpha 128 arrives as 0x80c86400 and becomes
            // 0x80643200.
            auto *pixels = reinterpret_cast<QRgb *>(line);
            for (int x = 0; x < width; ++x)
                pixels[x] = qPremultiply(pixels[x]);
        }
    }
    // Reads on to the end chunk, so data cut off after the last row still counts as damaged.
    png_read_end(png, nullptr);
    return true;
}
} // namespace

// libpng's read state, destroyed on every way out.
struct PngDecoder::State {
    explicit State(QByteArrayView bytes)
        : source{reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<std::size_t>(bytes.size()), 0},
          png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, ignoreWarning)),
          info(png ? png_create_info_struct(png) : nullptr)
    {
    }
    ~State() { png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr); }
    State(const State &) = delete;
    State &operator=(const State &) = delete;

    Source source;
    png_structp png;
    png_infop info;
};

PngDecoder::PngDecoder(QByteArrayView bytes)
{
    constexpr std::size_t kSignature = 8;
    // The length is tested first because png_sig_cmp reads all 8 bytes. They are not consumed
    // here: the offset starts at 0 and png_read_info reads them again.
    if (bytes.size() < static_cast<qsizetype>(kSignature) ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, kSignature) != 0)
        return;
    m_state = std::make_unique<State>(bytes);
    if (!m_state->info)
        return;
    // libpng keeps this pointer through both steps, so the Source has to stay at one address,
    // inside the State on the heap.
    png_set_read_fn(m_state->png, &m_state->source, readFromMemory);
    Header header;
    if (!readHeader(m_state->png, m_state->info, header))
        return;
    m_alpha = header.colour == PNG_COLOR_TYPE_RGB_ALPHA;
    if (header.depth != 8 || (!m_alpha && header.colour != PNG_COLOR_TYPE_RGB) ||
        header.interlace != PNG_INTERLACE_NONE || header.transparentColour)
        return;
    m_size = QSize(static_cast<int>(header.width), static_cast<int>(header.height));
}

PngDecoder::~PngDecoder() = default;

bool PngDecoder::DecodeRows(uchar *bits, qsizetype bytesPerLine)
{
    if (m_size.isEmpty() || !bits)
        return false;
    // Emptied before decoding, so a second call returns false even when this one fails.
    const QSize size = std::exchange(m_size, QSize()); // libpng reads a stream once
    return readRows(m_state->png, m_state->info, m_alpha, bits, bytesPerLine, size.width(), size.height());
}

bool DecodePng(QByteArrayView bytes, QImage &image)
{
    PngDecoder decoder(bytes);
    if (decoder.Size().isEmpty())
        return false;
    QImage decoded(decoder.Size(), QImage::Format_ARGB32_Premultiplied);
    if (decoded.isNull() || !decoder.DecodeRows(decoded.bits(), decoded.bytesPerLine()))
        return false;
    image = std::move(decoded);
    return true;
}

} // namespace platform
