#pragma once
// A logo from a picture file (PNG, JPEG, BMP, GIF), as the printer will print it: at its own size
// or scaled as LogoSize says, brightness and contrast applied, then black and white.

#include "Dithering.h"
#include "LogoSize.h"

#include <QImage>

#include <optional>
#include <string>
#include <variant>

namespace logo {

// Dots across the paper: 576 on 80 mm, 384 on 58 mm (Font A's 48 or 32 columns of 12 dots).
inline constexpr int kDotsOn80mm = 576;
inline constexpr int kDotsOn58mm = 384;

struct LogoOptions {
    int dotWidth = kDotsOn80mm; // the paper's
    bool fitToPaper = false;    // scaled to the paper's width; else the picture's own size
    int maxHeight = 0;          // the printer's tallest logo in dots; 0: no limit
    // Nothing: a plain threshold between the two tones of line art, else Floyd-Steinberg.
    std::optional<Dither> dither;
    int threshold = 128; // 1 to 255; for line art chosen automatically, its own
    int brightness = 0;  // -100 to 100: added to every level, in percent of the range
    int contrast = 0;    // -100 to 100: levels spread from (or drawn to) the middle grey
};

// What a picture file may be before it is decoded: a larger one is refused, not shrunk in memory.
// Its pixels in all count (what decoding takes), not its sides.
inline constexpr long long kMaxPictureDots = 32LL * 1024 * 1024;

// The picture, or a sentence saying why it cannot be used (missing, not a picture, damaged, of
// no size, or too large).
std::variant<QImage, std::string> LoadPicture(const std::string &path);

// The size the picture is printed at, as PlanLogoSize gives it for these options.
LogoSize SizeFor(const QImage &picture, const LogoOptions &options);
// The sentence for it, or empty when the picture keeps its own size or fits the paper as asked.
std::string DescribeSizeFor(const QImage &picture, const LogoOptions &options);

// The picture as grey levels at that size, transparency counted as paper (white).
GreyImage ToGrey(const QImage &picture, const LogoOptions &options);

// How `grey` is made black and white under these options, the automatic choice made: the method
// and the threshold it starts from.
struct Conversion {
    Dither dither;
    int threshold;
};
Conversion ChooseConversion(const GreyImage &grey, const LogoOptions &options);

MonoImage ToLogo(const QImage &picture, const LogoOptions &options);

// Black and white pixels, one per dot, for a preview or a PNG.
QImage ToPicture(const MonoImage &mono);

} // namespace logo
