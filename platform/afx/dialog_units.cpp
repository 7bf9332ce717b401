/*
 * Scales dialog-template rectangles to pixels with base units taken from font metrics, rounding
 * each value through MulDiv.
 */
#include "platform/afx/dialog_units.h"

#include <limits>

namespace afx {

BaseUnits BaseUnitsFromFontMetrics(int alphabet_width, int height) {
  // Width 338 gives 13, then 14 / 2 = 7, where plain division by 52 would give 6.
  return {(alphabet_width / 26 + 1) / 2, height};
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The 64-bit product cannot overflow.
  int64_t numerator = static_cast<int64_t>(a) * b;
  int64_t denominator = c;
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  const int64_t half = denominator / 2;
  // Halves move away from zero: -5 / 2 becomes -((5 + 1) / 2) = -3.
  const int64_t quotient =
      numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
  if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min()) {
    return -1;
  }
  return static_cast<int>(quotient);
}

CRect DialogUnitsToPixels(const CRect& dialog_units, BaseUnits base) {
  const int left = MulDiv(dialog_units.left, base.x, 4);
  const int top = MulDiv(dialog_units.top, base.y, 8);
  // With base.x 6, left 1 and width 1 each round to 2.
  const int width = MulDiv(dialog_units.Width(), base.x, 4);
  const int height = MulDiv(dialog_units.Height(), base.y, 8);
  return CRect(left, top, left + width, top + height);
}

}  // namespace afx
