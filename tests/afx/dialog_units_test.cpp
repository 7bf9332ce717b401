// Dialog units to pixels with the window system's rounding.
#include <gtest/gtest.h>

#include "platform/afx/dialog_units.h"

namespace {

// 7 * 3 / 2 is 10.5 and gives 11; the negative forms give -11. The product may exceed an int as
// long as the quotient fits: 2147483647 * 2 / 2 works, while dividing by 1 gives -1.
TEST(DialogUnits, MulDivRoundsHalfAwayFromZeroAndRefusesZeroDivisor) {
  struct Case {
    int a, b, c, expected;
  };
  for (const Case& c : {Case{7, 3, 2, 11}, Case{-7, 3, 2, -11}, Case{7, -3, 2, -11},
                        Case{5, 1, 4, 1}, Case{6, 1, 4, 2}, Case{27, 7, 4, 47}, Case{1, 1, 0, -1},
                        Case{2147483647, 2, 1, -1}, Case{2147483647, 2, 2, 2147483647}}) {
    EXPECT_EQ(afx::MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
  }
}

TEST(DialogUnits, BaseUnitsRoundTheAverageWidthAsTheWindowSystemDoes) {
  // Width of the 52 letters: 364 -> 7.0, 337 -> 6.48 -> 6, 339 -> 6.52 -> 7.
  EXPECT_EQ(afx::BaseUnitsFromFontMetrics(364, 15), (afx::BaseUnits{7, 15}));
  EXPECT_EQ(afx::BaseUnitsFromFontMetrics(337, 13), (afx::BaseUnits{6, 13}));
  EXPECT_EQ(afx::BaseUnitsFromFontMetrics(339, 13), (afx::BaseUnits{7, 13}));
}

// The size is converted and then added to the converted corner: 47 + 23 gives the right edge 70,
// and 28 + 26 gives the bottom edge 54.
TEST(DialogUnits, EachCoordinateAndSizeIsConvertedOnItsOwn) {
  // x 27 -> 47.25, y 15 -> 28.125, cx 13 -> 22.75, cy 14 -> 26.25 at 7 x 15.
  EXPECT_EQ(afx::DialogUnitsToPixels(CRect(27, 15, 40, 29), {7, 15}), CRect(47, 28, 70, 54));
}

}  // namespace
