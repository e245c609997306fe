#include "PngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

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

// libpng's read state, destroyed on every way out.
struct ReadState {
    ReadState()
        : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, ignoreWarning)),
          info(png ? png_create_info_struct(png) : nullptr)
    {
    }
    ~ReadState() { png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr); }
    ReadState(const ReadState &) = delete;
    ReadState &operator=(const ReadState &) = delete;

    png_structp png;
    png_infop info;
};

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
    if (setjmp(png_jmpbuf(png)))
        return false;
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
            auto *pixels = reinterpret_cast<QRgb *>(line);
            for (int x = 0; x < width; ++x)
                pixels[x] = qPremultiply(pixels[x]);
        }
    }
    png_read_end(png, nullptr);
    return true;
}
} // namespace

bool DecodePng(QByteArrayView bytes, QImage &image)
{
    constexpr std::size_t kSignature = 8;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto size = static_cast<std::size_t>(bytes.size());
    if (size < kSignature || png_sig_cmp(data, 0, kSignature) != 0)
        return false;
    ReadState state;
    if (!state.info)
        return false;
    Source source{data, size, 0};
    png_set_read_fn(state.png, &source, readFromMemory);

    Header header;
    if (!readHeader(state.png, state.info, header))
        return false;
    const bool alpha = header.colour == PNG_COLOR_TYPE_RGB_ALPHA;
    if (header.depth != 8 || (!alpha && header.colour != PNG_COLOR_TYPE_RGB) ||
        header.interlace != PNG_INTERLACE_NONE || header.transparentColour)
        return false;

    QImage decoded(static_cast<int>(header.width), static_cast<int>(header.height),
                   QImage::Format_ARGB32_Premultiplied);
    if (decoded.isNull())
        return false;
    if (!readRows(state.png, state.info, alpha, decoded.bits(), decoded.bytesPerLine(), decoded.width(),
                  decoded.height()))
        return false;
    image = std::move(decoded);
    return true;
}

} // namespace platform
