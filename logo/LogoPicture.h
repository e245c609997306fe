#pragma once
// A logo from a picture file (PNG, JPEG, BMP, GIF), as the printer will print it: scaled to the
// paper's width in dots, brightness and contrast applied, then black and white.

#include "Dithering.h"

#include <QImage>

#include <string>
#include <variant>

namespace logo {

// Dots across the paper: 576 on 80 mm, 384 on 58 mm (Font A's 48 or 32 columns of 12 dots).
inline constexpr int kDotsOn80mm = 576;
inline constexpr int kDotsOn58mm = 384;

struct LogoOptions {
    int dotWidth = kDotsOn80mm;
    Dither dither = Dither::FloydSteinberg;
    int threshold = 128; // 1 to 255
    int brightness = 0;  // -100 to 100: added to every level, in percent of the range
    int contrast = 0;    // -100 to 100: levels spread from (or drawn to) the middle grey
};

// What a picture file may be before it is decoded: a larger one is refused, not shrunk in memory.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr long long kMaxPictureDots = 32LL * 1024 * 1024;

// The picture, or a sentence saying why it cannot be used (missing, not a picture, damaged, of
// no size, or too large).
std::variant<QImage, std::string> LoadPicture(const std::string &path);

// The picture as grey levels at the paper's width, transparency counted as paper (white).
GreyImage ToGrey(const QImage &picture, const LogoOptions &options);

MonoImage ToLogo(const QImage &picture, const LogoOptions &options);

// Black and white pixels, one per dot, for a preview or a PNG.
QImage ToPicture(const MonoImage &mono);

} // namespace logo
