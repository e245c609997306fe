/*
 * Scales dialog units to pixels in integer arithmetic, widened to long long so the product cannot
 * overflow.
 */
#include "DialogUnits.h"

namespace platform {

namespace {
int divideRounded(long long numerator, long long denominator) noexcept
{
    // Division truncates toward zero, so half is first added away from it: 6 / 4 becomes 8 / 4 =
    // 2, and -6 / 4 becomes -2.
    const long long half = denominator / 2;
    return static_cast<int>(numerator >= 0 ? (numerator + half) / denominator : (numerator - half) / denominator);
}
} // namespace

BaseUnits BaseUnitsForPointSize(int points) noexcept
{
    return points <= 8 ? BaseUnits{6, 13} : BaseUnits{7, 15};
}

int DialogUnitsToPixelsX(int units, BaseUnits base) noexcept
{
    return divideRounded(static_cast<long long>(units) * base.x, 4);
}

int DialogUnitsToPixelsY(int units, BaseUnits base) noexcept
{
    return divideRounded(static_cast<long long>(units) * base.y, 8);
}

QRect DialogUnitsToPixels(const QRect &units, BaseUnits base) noexcept
{
    // Edges can drift: at base x 6, x 1 and width 1 end at 2 + 2 = 4, though 2 units are 3 pixels.
    return {DialogUnitsToPixelsX(units.x(), base), DialogUnitsToPixelsY(units.y(), base),
            DialogUnitsToPixelsX(units.width(), base), DialogUnitsToPixelsY(units.height(), base)};
}

} // namespace platform
