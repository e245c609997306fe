/*
 * Turns a picture file into the black and white dots of a logo. LoadPicture gives an image or a
 * line of error text. ToLogo then takes the image through ToGrey, which scales and adjusts it, and
 * ChooseConversion, which picks a method and threshold for ToMono. ToPicture makes an image of the
 * finished dots.
 */
#include "LogoPicture.h"

#include "TwoTones.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace logo {

std::variant<QImage, std::string> LoadPicture(const std::string &path)
{
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    QImageReader reader(name);
    // Applies the orientation stored in the file. A quarter turn swaps width and height but not
    // their product, so the limit below holds either way.
    reader.setAutoTransform(true);
    if (!QFile::exists(name))
        return path + ": there is no such file";
    // The size is read from the header: a picture too large is refused before it is decoded.
    const QSize size = reader.size();
    // The product is taken in long long: 100000 x 100000 would overflow an int.
    if (size.isValid() && static_cast<long long>(size.width()) * size.height() > kMaxPictureDots)
        return path + ": the picture is " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
               " pixels; at most " + std::to_string(kMaxPictureDots) + " pixels in all (" +
               std::to_string(kMaxPictureDots / (1024 * 1024)) + " megapixels) are taken";
    // QSize counts a side of 0 as valid, so a 0 x 20 picture passes the test above and is caught
    // here.
    if (size.isValid() && size.isEmpty())
        return path + ": the picture has no size";
    QImage picture = reader.read();
    if (picture.isNull())
        return path + ": not a picture that can be read (" + reader.errorString().toStdString() + ")";
    if (picture.width() == 0 || picture.height() == 0)
        return path + ": the picture has no size";
    return picture;
}

namespace {

SizeRequest RequestFor(const QImage &picture, const LogoOptions &options)
{
    return {picture.width(), picture.height(), options.dotWidth, options.fitToPaper, options.maxHeight};
}

} // namespace

LogoSize SizeFor(const QImage &picture, const LogoOptions &options)
{
    return PlanLogoSize(RequestFor(picture, options));
}

std::string DescribeSizeFor(const QImage &picture, const LogoOptions &options)
{
    return DescribeLogoSize(RequestFor(picture, options), SizeFor(picture, options));
}

// A null picture or a planned size without dots gives an empty 0 x 0 result, not an error.
GreyImage ToGrey(const QImage &picture, const LogoOptions &options)
{
    GreyImage grey;
    const LogoSize size = SizeFor(picture, options);
    if (picture.isNull() || size.width <= 0 || size.height <= 0)
        return grey;
    // A 32-bit format lets each scan line be read as QRgb values below, whatever format the file
    // had.
    QImage scaled = picture.convertToFormat(QImage::Format_ARGB32);
    // At its own size the pixels are the dots: no resampling to soften them.
    if (scaled.size() != QSize(size.width, size.height))
        scaled = scaled.scaled(size.width, size.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    grey.width = scaled.width();
    grey.height = scaled.height();
    grey.levels.resize(static_cast<std::size_t>(grey.width) * static_cast<std::size_t>(grey.height));

    // One table for brightness and contrast: each level maps to its adjusted level.
    const double gain = options.contrast >= 0 ? 100.0 / std::max(1, 100 - std::min(options.contrast, 99))
                                              : (100.0 + std::max(options.contrast, -100)) / 100.0;
    const double shift = 255.0 * std::clamp(options.brightness, -100, 100) / 100.0;
    // Contrast stretches the levels about the middle, 127.5, and brightness is added after it.
    // Contrast 50 gives a gain of 2, so at brightness 0 level 100 becomes -55 + 127.5 = 72.5,
    // rounded to 73. Brightness 20 would add 51.
    std::array<std::uint8_t, 256> adjust{};
    for (int level = 0; level < 256; ++level)
        adjust[static_cast<std::size_t>(level)] =
            static_cast<std::uint8_t>(std::clamp(std::lround((level - 127.5) * gain + 127.5 + shift), 0L, 255L));

    for (int y = 0; y < grey.height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(scaled.constScanLine(y));
        for (int x = 0; x < grey.width; ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            // Luma of the colour, laid over white paper as far as it is transparent.
            const int luma = (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114) / 1000;
            // Alpha 0 gives white and alpha 255 the luma itself. The result stays within 0 to 255,
            // as the table's index must.
            const int level = (luma * alpha + 255 * (255 - alpha)) / 255;
            grey.levels[static_cast<std::size_t>(y * grey.width + x)] = adjust[static_cast<std::size_t>(level)];
        }
    }
    return grey;
}

// A method asked for wins. Otherwise a level found by TwoToneThreshold replaces options.threshold,
// and a plain threshold scatters no dots along the edges.
Conversion ChooseConversion(const GreyImage &grey, const LogoOptions &options)
{
    if (options.dither)
        return {*options.dither, options.threshold};
    if (const std::optional<int> between = TwoToneThreshold(grey))
        return {Dither::Threshold, *between};
    return {Dither::FloydSteinberg, options.threshold};
}

MonoImage ToLogo(const QImage &picture, const LogoOptions &options)
{
    // The method is chosen from the adjusted levels, so brightness and contrast can change the
    // choice.
    const GreyImage grey = ToGrey(picture, options);
    const Conversion conversion = ChooseConversion(grey, options);
    return ToMono(grey, conversion.dither, conversion.threshold);
}

QImage ToPicture(const MonoImage &mono)
{
    QImage picture(mono.width, mono.height, QImage::Format_Mono);
    picture.setColor(0, qRgb(255, 255, 255));
    picture.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < mono.height; ++y) {
        uchar *line = picture.scanLine(y);
        // Copied row by row because QImage pads each line to a multiple of four bytes: 20 dots
        // need 3 bytes, but the line takes 4.
        std::copy_n(mono.rows.begin() + static_cast<std::ptrdiff_t>(y) * mono.BytesPerRow(), mono.BytesPerRow(), line);
    }
    return picture;
}

} // namespace logo
