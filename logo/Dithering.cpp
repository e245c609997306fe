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

// Packs one row's dots, eight to a byte, as `black(x)` decides them left to right.
template <class Decide> void PackRow(std::uint8_t *out, int width, Decide &&black)
{
    unsigned byte = 0;
    int x = 0;
    for (; x < width; ++x) {
        byte = (byte << 1) | (black(x) ? 1u : 0u);
        if ((x & 7) == 7) {
            out[x >> 3] = static_cast<std::uint8_t>(byte);
            byte = 0;
        }
    }
    if ((width & 7) != 0)
        out[width >> 3] = static_cast<std::uint8_t>(byte << (8 - (width & 7)));
}

// Error spreading keeps up to three rows of error (Atkinson reaches two rows down), two dots of
// margin each side so the edges need no test.
class ErrorRows {
public:
    explicit ErrorRows(int width) : m_width(width), m_store(static_cast<std::size_t>(width + 4) * 3, 0) {}
    int *Row(int offset) { return m_store.data() + ((m_row + offset) % 3) * (m_width + 4) + 2; }
    void Next()
    {
        std::fill_n(Row(0) - 2, m_width + 4, 0); // this row becomes the one two below the next
        m_row = (m_row + 1) % 3;
    }

private:
    int m_width;
    int m_row = 0;
    std::vector<int> m_store;
};

// The error is kept in sixteenths and divided once per dot; what goes right, and what the row
// below gathers until a dot there has all it will get, stays in registers.
MonoImage FloydSteinberg(const GreyImage &grey, int threshold)
{
    MonoImage mono = Blank(grey);
    ErrorRows error(grey.width);
    for (int y = 0; y < grey.height; ++y) {
        const std::uint8_t *in = grey.levels.data() + static_cast<std::ptrdiff_t>(y) * grey.width;
        const int *here = error.Row(0);
        int *below = error.Row(1);
        int right = 0;     // for x + 1 in this row
        int belowLeft = 0; // for x - 1 in the row below, from the dots before x
        int belowHere = 0; // for x in the row below, from the dot before x
        PackRow(mono.rows.data() + static_cast<std::ptrdiff_t>(y) * mono.BytesPerRow(), grey.width, [&](int x) {
            const int level = in[x] + ((here[x] + right) >> 4);
            const bool black = level < threshold;
            const int left = black ? level : level - 255;
            right = left * 7;
            below[x - 1] = belowLeft + left * 3; // only this row reaches the one below
            belowLeft = belowHere + left * 5;
            belowHere = left;
            return black;
        });
        below[grey.width - 1] = belowLeft;
        error.Next();
    }
    return mono;
}

// Three quarters of the error spreads, an eighth to each of six dots; the rest is let go, which
// keeps contrast. Kept in eighths, as above.
MonoImage Atkinson(const GreyImage &grey, int threshold)
{
    MonoImage mono = Blank(grey);
    ErrorRows error(grey.width);
    for (int y = 0; y < grey.height; ++y) {
        const std::uint8_t *in = grey.levels.data() + static_cast<std::ptrdiff_t>(y) * grey.width;
        const int *here = error.Row(0);
        int *below = error.Row(1);
        int *twoBelow = error.Row(2);
        int next = 0, afterNext = 0, belowLeft = 0, belowHere = 0;
        PackRow(mono.rows.data() + static_cast<std::ptrdiff_t>(y) * mono.BytesPerRow(), grey.width, [&](int x) {
            const int level = in[x] + ((here[x] + next) >> 3);
            const bool black = level < threshold;
            const int share = black ? level : level - 255;
            next = afterNext + share;
            afterNext = share;
            below[x - 1] += belowLeft + share;
            belowLeft = belowHere + share;
            belowHere = share;
            twoBelow[x] += share;
            return black;
        });
        below[grey.width - 1] += belowLeft;
        error.Next();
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
        return FloydSteinberg(grey, threshold);
    case Dither::Atkinson:
        return Atkinson(grey, threshold);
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
            const std::uint8_t *in = grey.levels.data() + static_cast<std::ptrdiff_t>(y) * grey.width;
            const auto &pattern = kBayer[static_cast<std::size_t>(y % 8)];
            // The pattern's levels sit in the middle of 64 equal steps of 0 to 255.
            PackRow(mono.rows.data() + static_cast<std::ptrdiff_t>(y) * mono.BytesPerRow(), grey.width,
                    [&](int x) { return in[x] < pattern[static_cast<std::size_t>(x & 7)] * 4 + 2; });
        }
        return mono;
    }
    case Dither::Threshold:
        break;
    }
    MonoImage mono = Blank(grey);
    for (int y = 0; y < grey.height; ++y) {
        const std::uint8_t *in = grey.levels.data() + static_cast<std::ptrdiff_t>(y) * grey.width;
        PackRow(mono.rows.data() + static_cast<std::ptrdiff_t>(y) * mono.BytesPerRow(), grey.width,
                [&](int x) { return in[x] < threshold; });
    }
    return mono;
}

} // namespace logo
