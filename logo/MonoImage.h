#pragma once
// A picture as a printer prints it: black dots and white, row by row, 8 dots to a byte with the
// leftmost dot in the high bit (the raster layout of the ESC/POS graphics commands).

#include <cstdint>
#include <vector>

namespace logo {

struct MonoImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rows; // height rows of BytesPerRow() bytes

    [[nodiscard]] int BytesPerRow() const { return (width + 7) / 8; }
    [[nodiscard]] bool Black(int x, int y) const
    {
        return (rows[static_cast<std::size_t>(y * BytesPerRow() + x / 8)] & (0x80 >> (x % 8))) != 0;
    }
    void SetBlack(int x, int y)
    {
        rows[static_cast<std::size_t>(y * BytesPerRow() + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
};

} // namespace logo
