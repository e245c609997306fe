#include "TwoTones.h"

#include <array>
#include <cstdlib>

namespace logo {
namespace {

// Levels this close to a tone count as that tone (compression noise, a slightly uneven scan).
constexpr int kToneWidth = 12;
// Two tones further apart than this are two, not one with noise.
constexpr int kToneDistance = 2 * kToneWidth;
// The share of the picture the two tones must cover; the rest are the edges between them.
constexpr double kTwoToneShare = 0.9;

} // namespace

std::optional<int> TwoToneThreshold(const GreyImage &grey)
{
    if (grey.levels.empty())
        return std::nullopt;
    std::array<std::size_t, 256> count{};
    for (std::uint8_t level : grey.levels)
        ++count[level];
    const auto near = [&](int tone) {
        std::size_t total = 0;
        for (int level = std::max(0, tone - kToneWidth); level <= std::min(255, tone + kToneWidth); ++level)
            total += count[static_cast<std::size_t>(level)];
        return total;
    };
    int first = 0;
    for (int level = 1; level < 256; ++level) {
        if (near(level) > near(first))
            first = level;
    }
    int second = -1;
    for (int level = 0; level < 256; ++level) {
        if (std::abs(level - first) > kToneDistance && (second < 0 || near(level) > near(second)))
            second = level;
    }
    const std::size_t covered = near(first) + (second < 0 ? 0 : near(second));
    if (static_cast<double>(covered) < kTwoToneShare * static_cast<double>(grey.levels.size()))
        return std::nullopt;
    if (second < 0 || near(second) == 0)
        return 128;
    return (first + second + 1) / 2;
}

} // namespace logo
