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

// One row's dots, eight to a byte, the leftmost in the high bit, as they are decided left to right.
class DotPacker {
public:
    explicit DotPacker(std::uint8_t *out) : m_out(out) {}

    void Put(int x, bool black)
    {
        m_byte = (m_byte << 1) | (black ? 1u : 0u);
        if ((x & 7) == 7) {
            m_out[x >> 3] = static_cast<std::uint8_t>(m_byte);
            m_byte = 0;
        }
    }

    // After the last dot: the last byte gets the dots it has.
    void Finish(int width)
    {
        if ((width & 7) != 0)
            m_out[width >> 3] = static_cast<std::uint8_t>(m_byte << (8 - (width & 7)));
    }

private:
    std::uint8_t *m_out;
    unsigned m_byte = 0;
};

// Packs one row's dots as `black(x)` decides them left to right.
template <class Decide> void PackRow(std::uint8_t *out, int width, Decide &&black)
{
    DotPacker packer(out);
    for (int x = 0; x < width; ++x)
        packer.Put(x, black(x));
    packer.Finish(width);
}

// Error spreading keeps three rows of error in turn (Atkinson reaches two rows down), two dots of
// margin each side so the edges need no test. A row's error is set by the first row that reaches
// it and added to by the rest, so a row needs no clearing before its turn comes again.
class ErrorRows {
public:
    explicit ErrorRows(int width) : m_width(width), m_store(static_cast<std::size_t>(width + 4) * 3, 0) {}
    int *Row(int offset) { return m_store.data() + ((m_row + offset) % 3) * (m_width + 4) + 2; }
    void Advance(int rows) { m_row = (m_row + rows) % 3; }

private:
    int m_width;
    int m_row = 0;
    std::vector<int> m_store;
};

// One row of Floyd-Steinberg, a dot at a time. The error is kept in sixteenths and divided once
// per dot; what goes right, and what the row below gathers until a dot there has all it will
// get, stays in registers.
class FloydSteinbergRow {
public:
    FloydSteinbergRow(const std::uint8_t *in, const int *here, int *below, std::uint8_t *out, int threshold)
        : m_in(in), m_here(here), m_below(below), m_out(out), m_threshold(threshold)
    {
    }

    void Step(int x)
    {
        const int level = m_in[x] + ((m_here[x] + m_right) >> 4);
        const bool black = level < m_threshold;
        const int left = black ? level : level - 255;
        m_right = left * 7;
        m_below[x - 1] = m_belowLeft + left * 3; // only this row reaches the one below
        m_belowLeft = m_belowHere + left * 5;
        m_belowHere = left;
        m_out.Put(x, black);
    }

    // After the last dot: the row below's last dot has all its error, the last byte its dots.
    void Finish(int width)
    {
        m_below[width - 1] = m_belowLeft;
        m_out.Finish(width);
    }

private:
    const std::uint8_t *m_in;
    const int *m_here;
    int *m_below;
    DotPacker m_out;
    int m_threshold;
    int m_right = 0;     // for x + 1 in this row
    int m_belowLeft = 0; // for x - 1 in the row below, from the dots before x
    int m_belowHere = 0; // for x in the row below, from the dot before x
};

// One row of Atkinson: three quarters of the error spreads, an eighth to each of six dots; the
// rest is let go, which keeps contrast. Kept in eighths, as above. Only this row reaches the row
// two below, and before the row between does: it sets that row's error, the row between adds.
class AtkinsonRow {
public:
    AtkinsonRow(const std::uint8_t *in, const int *here, int *below, int *twoBelow, std::uint8_t *out, int threshold)
        : m_in(in), m_here(here), m_below(below), m_twoBelow(twoBelow), m_out(out), m_threshold(threshold)
    {
    }

    void Step(int x)
    {
        const int level = m_in[x] + ((m_here[x] + m_next) >> 3);
        const bool black = level < m_threshold;
        const int share = black ? level : level - 255;
        m_next = m_afterNext + share;
        m_afterNext = share;
        m_below[x - 1] += m_belowLeft + share;
        m_belowLeft = m_belowHere + share;
        m_belowHere = share;
        m_twoBelow[x] = share;
        m_out.Put(x, black);
    }

    void Finish(int width)
    {
        m_below[width - 1] += m_belowLeft;
        m_out.Finish(width);
    }

private:
    const std::uint8_t *m_in;
    const int *m_here;
    int *m_below;
    int *m_twoBelow;
    DotPacker m_out;
    int m_threshold;
    int m_next = 0;      // for x + 1 in this row
    int m_afterNext = 0; // for x + 2 in this row, from this dot
    int m_belowLeft = 0; // for x - 1 in the row below, from the dots before x
    int m_belowHere = 0; // for x in the row below, from the dot before x
};

// Rows go two at a time, the lower two dots behind the upper: a dot there reads only error the
// upper row has finished (the result is the same as row after row), and the processor works on
// both rows' dots at once. `makeRow(y, first)` makes row y over the error rows from `first` on.
template <class MakeRow> void TwoRowsAtATime(const GreyImage &grey, ErrorRows &error, MakeRow makeRow)
{
    const int w = grey.width;
    int y = 0;
    for (; y + 1 < grey.height; y += 2) {
        auto upper = makeRow(y, 0);
        auto lower = makeRow(y + 1, 1);
        for (int x = 0; x < w + 2; ++x) {
            if (x < w)
                upper.Step(x);
            if (x == w)
                upper.Finish(w);
            if (x >= 2)
                lower.Step(x - 2);
        }
        lower.Finish(w);
        error.Advance(2);
    }
    if (y < grey.height) {
        auto last = makeRow(y, 0);
        for (int x = 0; x < w; ++x)
            last.Step(x);
        last.Finish(w);
    }
}

MonoImage FloydSteinberg(const GreyImage &grey, int threshold)
{
    MonoImage mono = Blank(grey);
    ErrorRows error(grey.width);
    TwoRowsAtATime(grey, error, [&](int y, int first) {
        return FloydSteinbergRow(grey.levels.data() + static_cast<std::ptrdiff_t>(y) * grey.width, error.Row(first),
                                 error.Row(first + 1),
                                 mono.rows.data() + static_cast<std::ptrdiff_t>(y) * mono.BytesPerRow(), threshold);
    });
    return mono;
}

MonoImage Atkinson(const GreyImage &grey, int threshold)
{
    MonoImage mono = Blank(grey);
    ErrorRows error(grey.width);
    TwoRowsAtATime(grey, error, [&](int y, int first) {
        return AtkinsonRow(grey.levels.data() + static_cast<std::ptrdiff_t>(y) * grey.width, error.Row(first),
                           error.Row(first + 1), error.Row(first + 2),
                           mono.rows.data() + static_cast<std::ptrdiff_t>(y) * mono.BytesPerRow(), threshold);
    });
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
