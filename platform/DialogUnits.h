#pragma once
// Dialog units to pixels with fixed base units, so a layout does not depend on which fonts a
// machine has: 6 x 13 pixels for an 8-point font, 7 x 15 for 9 points.
// x = units * base x / 4, y = units * base y / 8, rounded half away from zero.

#include <QRect>

namespace platform {

struct BaseUnits {
    int x;
    int y;
};

// 8 points and below take the 8-point units, anything larger the 9-point units: the system's
// templates use only these two sizes.
BaseUnits BaseUnitsForPointSize(int points) noexcept;

int DialogUnitsToPixelsX(int units, BaseUnits base) noexcept;
int DialogUnitsToPixelsY(int units, BaseUnits base) noexcept;

// Position and size are converted one by one, as a template's control is created.
QRect DialogUnitsToPixels(const QRect &units, BaseUnits base) noexcept;

} // namespace platform
