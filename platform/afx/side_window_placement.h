// Where a window opened beside its owner goes (a modeless dialog such as a tool window), in screen
// pixels, frames included: at the owner's right where the work area has room; where it has room
// for both side by side but not there, the owner moves left just enough; only where the work area
// is narrower than both does the window cover the owner, as little as it can: the owner at the
// work area's left edge, the window at its right edge. Its top is the owner's, kept inside the
// work area. One rule for every back end.
#pragma once

#include "platform/afx/afx_defs.h"

namespace afx {

inline constexpr int kBesideOwnerGap = 8;

struct SideBySide {
  CRect owner;  // where the owner goes (where it was, unless it had to move aside)
  CRect side;   // where the window goes
};

SideBySide PlaceBesideOwner(const CRect& owner, const CSize& side, const CRect& work_area);

}  // namespace afx
