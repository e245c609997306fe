/*
 * Keeps the roll as one row-major array that grows downwards. Feed, Fill and Copy first call
 * Reach, which adds blank rows or drops old ones, and only then use m_position, since Reach may
 * move it. Only Feed advances the position, so drawing calls in between can overlap.
 */
#include "Paper.h"

#include <algorithm>

namespace printersim {

// Height() divides by the width, so it must be at least 1.
Paper::Paper(int width, int maxRows) : m_width(std::max(width, 1)), m_maxRows(std::max(maxRows, 2)) {}

bool Paper::Reach(int dy, int rows)
{
    if (dy < 0 || rows < 0 || dy > m_maxRows || rows > m_maxRows)
        return false;
    int end = m_position + dy + rows;
    if (end > m_maxRows) {
        // A roll longer than the limit keeps its newest part, the part someone is looking at.
        const int drop = std::min(m_position, std::max(end - m_maxRows, m_maxRows / 2));
        // The drop never exceeds the position, so rows below it survive. With a limit of 1000,
        // position 900 and 200 rows wanted, 500 rows go and the position becomes 400.
        m_dots.erase(m_dots.begin(), m_dots.begin() + static_cast<std::ptrdiff_t>(drop) * m_width);
        m_position -= drop;
        end -= drop;
        if (end > m_maxRows)
            return false;
    }
    if (end > Height())
        m_dots.resize(static_cast<std::size_t>(end) * static_cast<std::size_t>(m_width), kBlank);
    return true;
}

void Paper::Feed(int dots)
{
    if (dots <= 0)
        return;
    dots = std::min(dots, m_maxRows);
    if (Reach(0, dots))
        m_position += dots;
}

std::uint8_t Paper::Tone(std::uint8_t value) const
{
    // Scales the ink, not the value, so blank paper stays 255. Black at density -6 gives 255 * 9 /
    // 15 = 153 ink, stored as 102.
    const int ink = (255 - value) * (15 + m_density) / 15;
    return static_cast<std::uint8_t>(255 - std::clamp(ink, 0, 255));
}

void Paper::Fill(int x, int dy, int width, int height, std::uint8_t value)
{
    value = Tone(value);
    const int left = std::max(x, 0);
    const int right = std::min(x + std::max(width, 0), m_width);
    if (left >= right || height <= 0 || !Reach(dy, height))
        return;
    for (int row = 0; row < height; ++row) {
        const auto start = static_cast<std::size_t>(m_position + dy + row) * static_cast<std::size_t>(m_width);
        std::fill(m_dots.begin() + static_cast<std::ptrdiff_t>(start + static_cast<std::size_t>(left)),
                  m_dots.begin() + static_cast<std::ptrdiff_t>(start + static_cast<std::size_t>(right)), value);
    }
}

void Paper::Copy(int x, int dy, int width, int height, const std::uint8_t *dots, std::size_t stride)
{
    const int left = std::max(x, 0);
    const int right = std::min(x + std::max(width, 0), m_width);
    if (left >= right || height <= 0 || !Reach(dy, height))
        return;
    for (int row = 0; row < height; ++row) {
        // Skips the source columns cut off at the left: with x = -3 each row starts at its fourth
        // dot.
        const std::uint8_t *from = dots + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(left - x);
        const auto start = static_cast<std::size_t>(m_position + dy + row) * static_cast<std::size_t>(m_width);
        std::transform(from, from + (right - left), m_dots.begin() + static_cast<std::ptrdiff_t>(start) + left,
                       [this](std::uint8_t dot) { return Tone(dot); });
    }
}

} // namespace printersim
