#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace printersim {

// The printed roll: rows of grey dots (0 ink, 255 paper) `Width()` wide, and the print position
// below the last thing printed. Drawing is relative to that position and grows the roll.
class Paper {
public:
    static constexpr std::uint8_t kInk = 0;
    static constexpr std::uint8_t kBlank = 255;

    // `maxRows` bounds the memory a long session takes: past it the oldest half of the roll goes.
    Paper(int width, int maxRows);

    int Width() const { return m_width; }
    int Height() const { return static_cast<int>(m_dots.size() / static_cast<std::size_t>(m_width)); }
    int Position() const { return m_position; }

    // Moves the print position down, adding blank paper.
    void Feed(int dots);
    // Sets the dots of a rectangle `dy` rows below the print position; parts off the paper are cut.
    void Fill(int x, int dy, int width, int height, std::uint8_t value);
    // Copies a `width` x `height` block of dots (`stride` apart from row to row) to `dy` rows below
    // the print position, its left edge at `x`; parts off the paper are cut.
    void Copy(int x, int dy, int width, int height, const std::uint8_t *dots, std::size_t stride);

    const std::vector<std::uint8_t> &Dots() const { return m_dots; }

    // The print density, -6 (lightest) to 6: what is drawn from now on is lighter or darker by a
    // fifteenth of its ink a step; at 0 the dots are as drawn, and no dot gets darker than black.
    void SetDensity(int density) { m_density = density; }

private:
    std::uint8_t Tone(std::uint8_t value) const;

    // Makes rows up to `dy + rows` below the print position exist; false when they cannot.
    bool Reach(int dy, int rows);

    int m_width;
    int m_maxRows;
    int m_position = 0;
    int m_density = 0;
    std::vector<std::uint8_t> m_dots;
};

} // namespace printersim
