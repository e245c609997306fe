/*
 * Checks how rectangles in dialog units become pixels. A case holds a point size, a rectangle and
 * the expected result; the test turns the size into base units and feeds those to the conversion.
 * A separate test pins the base units alone, so a failure can be traced to the units or to the
 * rounding.
 */
#include "DialogUnits.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {
struct UnitsCase {
    int points;
    QRect units;
    // Position and size are scaled separately, not edge by edge. In the first case the width 70
    // gives 123, while the scaled right edge 95*7/4 = 166 less the left 44 would give 122.
    QRect pixels;
};

void PrintTo(const UnitsCase &c, std::ostream *os)
{
    *os << c.points << "pt " << c.units.x() << ',' << c.units.y() << ' ' << c.units.width() << 'x' << c.units.height();
}

class DialogUnitsTest : public ::testing::TestWithParam<UnitsCase> {};

TEST_P(DialogUnitsTest, ConvertsWithFixedBaseUnitsRoundingHalfAwayFromZero)
{
    const UnitsCase &c = GetParam();
    EXPECT_EQ(platform::DialogUnitsToPixels(c.units, platform::BaseUnitsForPointSize(c.points)), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogUnitsTest,
                         ::testing::Values(
                             // 9 points: 7 x 15. 25*7/4 = 43.75, 36*15/8 = 67.5 (half goes up), 70*7/4 = 122.5.
                             UnitsCase{9, {25, 36, 70, 70}, {44, 68, 123, 131}},
                             // The whole 375 x 219 dialog.
                             UnitsCase{9, {0, 0, 375, 219}, {0, 0, 656, 411}},
                             // 8 points: 6 x 13. 7*6/4 = 10.5, 11*13/8 = 17.875, 106*13/8 = 172.25.
                             UnitsCase{8, {7, 11, 486, 106}, {11, 18, 729, 172}},
                             // Half away from zero on the negative side too: -2*7/4 = -3.5, -4*15/8 = -7.5.
                             UnitsCase{9, {-2, -4, 1, 1}, {-4, -8, 2, 2}}));

TEST(BaseUnits, EightPointsAndBelowTakeTheSmallUnits)
{
    EXPECT_EQ(platform::BaseUnitsForPointSize(8).x, 6);
    EXPECT_EQ(platform::BaseUnitsForPointSize(8).y, 13);
    EXPECT_EQ(platform::BaseUnitsForPointSize(9).x, 7);
    EXPECT_EQ(platform::BaseUnitsForPointSize(9).y, 15);
}
} // namespace
