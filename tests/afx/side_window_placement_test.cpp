// Where a window opened beside its owner goes, on the screens operators have: the panel centred
// as it opens (613 x 455 pixels with its frame on Windows at 96 dpi with its 8-point font, about
// 830 x 455 in the Linux dialog font), and the Scope (658 x 566; about 750 x 570) or Drive
// Diagnosis (616 x 535) beside it.
#include "platform/afx/side_window_placement.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool Overlap(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const CRect& outer, const CRect& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

CRect Centred(const CRect& area, LONG width, LONG height) {
  const LONG left = area.left + (area.Width() - width) / 2;
  const LONG top = area.top + (area.Height() - height) / 2;
  return CRect(left, top, left + width, top + height);
}

TEST(SideWindowPlacement, BesideThePanelWhereTheWorkAreaHoldsBothElseAtItsRightEdge) {
  struct Case {
    const char* screen;
    CRect work_area;
    CRect owner;
    CSize side;
    bool owner_moves;
    bool side_by_side;
  };
  const CRect full_hd(0, 0, 1920, 1040);  // 1920 x 1080 less a task bar
  const CRect sxga(0, 0, 1280, 984);      // 1280 x 1024 less a task bar
  const CRect xga(0, 0, 1024, 728);       // 1024 x 768: too small for both
  const Case cases[] = {
      {"1920x1080, Scope, panel centred",
       full_hd,
       Centred(full_hd, 613, 455),
       {658, 566},
       true,
       true},
      {"1920x1080, Diagnosis", full_hd, Centred(full_hd, 613, 455), {616, 535}, false, true},
      {"1920x1080, panel at the left", full_hd, CRect(0, 100, 613, 555), {658, 566}, false, true},
      {"1920x1080, panel past the right edge",
       full_hd,
       CRect(1500, 0, 2113, 455),
       {658, 566},
       true,
       true},
      {"1280x1024, Scope", sxga, Centred(sxga, 613, 455), {658, 566}, true, true},
      {"1920x1080, Linux sizes", full_hd, Centred(full_hd, 830, 455), {750, 570}, true, true},
      {"1280x1024, Linux sizes", sxga, Centred(sxga, 830, 455), {750, 570}, true, false},
      {"1024x768, Scope", xga, Centred(xga, 613, 455), {658, 566}, true, false},
      {"1024x768, panel at the left edge", xga, CRect(0, 0, 613, 455), {658, 566}, false, false},
  };
  for (const Case& c : cases) {
    const afx::SideBySide placed = afx::PlaceBesideOwner(c.owner, c.side, c.work_area);
    EXPECT_EQ(placed.side.Width(), c.side.cx) << c.screen;
    EXPECT_EQ(placed.side.Height(), c.side.cy) << c.screen;
    EXPECT_EQ(placed.owner.Width(), c.owner.Width()) << c.screen;
    EXPECT_EQ(placed.owner.Height(), c.owner.Height()) << c.screen;
    EXPECT_EQ(placed.owner.top, c.owner.top) << c.screen << ": the panel moves sideways only";
    EXPECT_EQ(placed.owner != c.owner, c.owner_moves) << c.screen;
    EXPECT_TRUE(Inside(c.work_area, placed.side)) << c.screen;
    EXPECT_EQ(!Overlap(placed.owner, placed.side), c.side_by_side) << c.screen;
    if (c.side_by_side) {
      EXPECT_TRUE(Inside(c.work_area, placed.owner)) << c.screen;
      EXPECT_EQ(placed.side.left, placed.owner.right + afx::kBesideOwnerGap) << c.screen;
    } else {
      // As little of the panel covered as the work area allows.
      EXPECT_EQ(placed.owner.left, c.work_area.left) << c.screen;
      EXPECT_EQ(placed.side.right, c.work_area.right) << c.screen;
    }
    EXPECT_EQ(placed.side.top, std::min<LONG>(c.owner.top, c.work_area.bottom - c.side.cy))
        << c.screen;
  }
}

}  // namespace
