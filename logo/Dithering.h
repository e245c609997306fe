#pragma once
// Grey to black and white: a plain threshold, or dithering that spreads each dot's error
// (Floyd-Steinberg, Atkinson) or compares with a repeating pattern (ordered, 8 x 8 Bayer).

#include "MonoImage.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace logo {

enum class Dither { Threshold, FloydSteinberg, Atkinson, Ordered };

// "threshold", "floyd-steinberg", "atkinson", "ordered"; false for anything else.
bool ParseDither(std::string_view name, Dither &dither);
const char *DitherName(Dither dither);

// A grey picture: 0 black to 255 white, row by row.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> levels;
};

// `threshold` (1 to 255): a level below it prints black. Dithering keeps the mean level; the
// threshold sets where the error-spreading methods start to print.
MonoImage ToMono(const GreyImage &grey, Dither dither, int threshold = 128);

} // namespace logo
