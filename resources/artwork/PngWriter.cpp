/*
 * Writes a picture as a PNG file, using zlib for the compression and the checksums. Rows are
 * filtered one by one into a single buffer, which is compressed as a whole and wrapped in chunks
 * behind the signature. The file is put together in memory first, so a failed compression leaves
 * the disk untouched.
 */
#include "PngWriter.h"

#include <QFile>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
void AppendBigEndian(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendChunk(std::vector<std::uint8_t> &out, const char (&type)[5], const std::vector<std::uint8_t> &data)
{
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so its start is marked after
    // the length is written. The type's closing zero is left out as well.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    AppendBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Filters one row three ways and keeps the one with the smallest sum of signed bytes, the usual
// guess at what compresses best.
void AppendFilteredRow(std::vector<std::uint8_t> &out, const std::uint8_t *row, const std::uint8_t *above,
                       std::size_t length)
{
    constexpr std::size_t pixel = 4;
    std::vector<std::uint8_t> best;
    long bestCost = -1;
    // 0 keeps the bytes, 1 subtracts the pixel to the left, 2 the row above. Where there is no
    // such neighbour the prediction stays 0.
    for (std::uint8_t filter : {0, 1, 2}) {
        std::vector<std::uint8_t> candidate(length + 1);
        candidate[0] = filter;
        long cost = 0;
        for (std::size_t i = 0; i < length; ++i) {
            std::uint8_t predicted = 0;
            if (filter == 1 && i >= pixel)
                predicted = row[i - pixel];
            else if (filter == 2 && above)
                predicted = above[i];
            // The difference wraps to a byte: 3 - 5 becomes 254, which counts as -2 and costs 2.
            const auto value = static_cast<std::uint8_t>(row[i] - predicted);
            candidate[i + 1] = value;
            cost += std::abs(static_cast<std::int8_t>(value));
        }
        // A tie keeps the lower filter number, so the first row, which has none above it, never
        // takes filter 2.
        if (bestCost < 0 || cost < bestCost) {
            bestCost = cost;
            best = std::move(candidate);
        }
    }
    out.insert(out.end(), best.begin(), best.end());
}
} // namespace

bool WriteFastPng(const QImage &image, const QString &path)
{
    // PNG stores colours not multiplied by alpha, while the artwork is premultiplied, hence the
    // conversion.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const auto width = static_cast<std::size_t>(rgba.width());
    const std::size_t rowLength = width * 4;
    std::vector<std::uint8_t> filtered;
    filtered.reserve((rowLength + 1) * static_cast<std::size_t>(rgba.height()));
    for (int y = 0; y < rgba.height(); ++y)
        AppendFilteredRow(filtered, rgba.constScanLine(y), y > 0 ? rgba.constScanLine(y - 1) : nullptr, rowLength);

    uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()), 9) != Z_OK)
        return false;
    // compress2 has replaced the upper bound with the real length; the unused tail must not get
    // into the chunk.
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    AppendBigEndian(header, static_cast<std::uint32_t>(rgba.width()));
    AppendBigEndian(header, static_cast<std::uint32_t>(rgba.height()));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, filtered rows, no interlace

    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    AppendChunk(file, "IHDR", header);
    AppendChunk(file, "IDAT", packed);
    AppendChunk(file, "IEND", {});

    QFile out(path);
    // False when the file cannot be opened or takes fewer bytes than given. The folder must
    // already exist, since opening does not create it.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           out.write(reinterpret_cast<const char *>(file.data()), static_cast<qint64>(file.size())) ==
               static_cast<qint64>(file.size());
}
