#include "Dithering.h"

#include <algorithm>
#include <array>

namespace logo {
namespace {

MonoImage Blank(const GreyImage &grey)
{
    MonoImage mono;
    mono.width = grey.width;
    mono.height = grey.height;
    mono.rows.assign(static_cast<std::size_t>(mono.BytesPerRow()) * static_cast<std::size_t>(grey.height), 0);
    return mono;
}

// One error-spreading pass: `spread` lists (dx, dy, weight) over `divisor`. Two rows of error are
// kept (Atkinson reaches two rows down, three counting this one), in ints so no level is lost.
template <std::size_t N>
MonoImage Diffuse(const GreyImage &grey, int threshold, const std::array<std::array<int, 3>, N> &spread, int divisor)
{
    MonoImage mono = Blank(grey);
    const int w = grey.width;
    std::vector<int> error(static_cast<std::size_t>(w + 4) * 3, 0); // rows y, y+1, y+2, 2 dots margin
    const auto at = [&](int row, int x) -> int & {
        return error[static_cast<std::size_t>((row % 3) * (w + 4) + x + 2)];
    };
    for (int y = 0; y < grey.height; ++y) {
        for (int x = 0; x < w; ++x) {
            const int level = grey.levels[static_cast<std::size_t>(y * w + x)] + at(y, x);
            const bool black = level < threshold;
            if (black)
                mono.SetBlack(x, y);
            const int left = level - (black ? 0 : 255);
            for (const auto &[dx, dy, weight] : spread)
                at(y + dy, x + dx) += left * weight / divisor;
        }
        for (int x = -2; x < w + 2; ++x)
            at(y, x) = 0; // this row becomes row y + 3
    }
    return mono;
}

} // namespace

bool ParseDither(std::string_view name, Dither &dither)
{
    for (Dither d : {Dither::Threshold, Dither::FloydSteinberg, Dither::Atkinson, Dither::Ordered}) {
        if (name == DitherName(d)) {
            dither = d;
            return true;
        }
    }
    return false;
}

const char *DitherName(Dither dither)
{
    switch (dither) {
    case Dither::Threshold:
        return "threshold";
    case Dither::FloydSteinberg:
        return "floyd-steinberg";
    case Dither::Atkinson:
        return "atkinson";
    case Dither::Ordered:
        return "ordered";
    }
    return "threshold";
}

MonoImage ToMono(const GreyImage &grey, Dither dither, int threshold)
{
    threshold = std::clamp(threshold, 1, 255);
    switch (dither) {
    case Dither::FloydSteinberg:
        return Diffuse<4>(grey, threshold, {{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}}, 16);
    case Dither::Atkinson:
        // Three quarters of the error spreads; the rest is let go, which keeps contrast.
        return Diffuse<6>(grey, threshold, {{{1, 0, 1}, {2, 0, 1}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {0, 2, 1}}}, 8);
    case Dither::Ordered: {
        static constexpr std::array<std::array<int, 8>, 8> kBayer = {{{0, 32, 8, 40, 2, 34, 10, 42},
                                                                      {48, 16, 56, 24, 50, 18, 58, 26},
                                                                      {12, 44, 4, 36, 14, 46, 6, 38},
                                                                      {60, 28, 52, 20, 62, 30, 54, 22},
                                                                      {3, 35, 11, 43, 1, 33, 9, 41},
                                                                      {51, 19, 59, 27, 49, 17, 57, 25},
                                                                      {15, 47, 7, 39, 13, 45, 5, 37},
                                                                      {63, 31, 55, 23, 61, 29, 53, 21}}};
        MonoImage mono = Blank(grey);
        for (int y = 0; y < grey.height; ++y) {
            const auto &row = kBayer[static_cast<std::size_t>(y % 8)];
            for (int x = 0; x < grey.width; ++x) {
                // The pattern's levels sit in the middle of 64 equal steps of 0 to 255.
                const int level = row[static_cast<std::size_t>(x % 8)] * 4 + 2;
                if (grey.levels[static_cast<std::size_t>(y * grey.width + x)] < level)
                    mono.SetBlack(x, y);
            }
        }
        return mono;
    }
    case Dither::Threshold:
        break;
    }
    MonoImage mono = Blank(grey);
    for (int y = 0; y < grey.height; ++y) {
        for (int x = 0; x < grey.width; ++x) {
            if (grey.levels[static_cast<std::size_t>(y * grey.width + x)] < threshold)
                mono.SetBlack(x, y);
        }
    }
    return mono;
}

} // namespace logo
