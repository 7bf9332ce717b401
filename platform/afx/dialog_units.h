// Dialog units to pixels, as the window system converts them: a horizontal dialog unit is a
// quarter of the dialog font's average character width, a vertical one an eighth of its height.
#pragma once

#include <string_view>

#include "platform/afx/afx_defs.h"

namespace afx {

struct BaseUnits {
  int x;  // average character width in pixels
  int y;  // character height in pixels
  friend bool operator==(const BaseUnits&, const BaseUnits&) = default;
};

// The letters whose extent gives the average character width.
inline constexpr std::string_view kBaseUnitAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// From the pixel width of kBaseUnitAlphabet and the font's height (ascent + descent): the width
// divided by 52, rounded as the window system does ((w / 26 + 1) / 2).
BaseUnits BaseUnitsFromFontMetrics(int alphabet_width, int height);

// a * b / c, rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// Each coordinate and size converted on its own: x * bx / 4, y * by / 8, cx * bx / 4, cy * by / 8.
CRect DialogUnitsToPixels(const CRect& dialog_units, BaseUnits base);

}  // namespace afx
