#include "platform/afx/side_window_placement.h"

#include <algorithm>

namespace afx {
namespace {

CRect Moved(const CRect& rect, LONG left, LONG top) {
  return CRect(left, top, left + rect.Width(), top + rect.Height());
}

}  // namespace

SideBySide PlaceBesideOwner(const CRect& owner, const CSize& side, const CRect& work_area) {
  SideBySide placed{owner, CRect()};
  const LONG top =
      std::max<LONG>(work_area.top, std::min<LONG>(owner.top, work_area.bottom - side.cy));
  LONG left = owner.right + kBesideOwnerGap;
  if (left + side.cx > work_area.right) {
    if (owner.Width() + kBesideOwnerGap + side.cx <= work_area.Width()) {
      // Room for both: the owner moves left until the window fits at its right.
      const LONG owner_left = work_area.right - side.cx - kBesideOwnerGap - owner.Width();
      placed.owner = Moved(owner, std::min<LONG>(owner.left, owner_left), owner.top);
      left = placed.owner.right + kBesideOwnerGap;
    } else {
      // Too narrow for both: the owner at the left edge, the window at the right one, so that it
      // covers as little of the owner as it can.
      if (owner.left > work_area.left) placed.owner = Moved(owner, work_area.left, owner.top);
      left = std::max<LONG>(work_area.left, work_area.right - side.cx);
    }
  }
  placed.side = CRect(left, top, left + side.cx, top + side.cy);
  return placed;
}

}  // namespace afx
