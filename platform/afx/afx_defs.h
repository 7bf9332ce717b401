// Types, messages and style bits of the window system that the dialog code is written with, with
// the numeric values Windows gives them, so that code and templates read the same on both systems.
#pragma once

#include <cstdint>

#include "platform/winapi/win_types.h"

// On Windows the system's own; elsewhere defined with the values Windows gives them
// (afx_defs_system.h, one per system in posix/ and windows/, chosen by the build).
#include "afx_defs_system.h"

// The id of controls that are never addressed; the resource compiler's headers define it, the
// system's C headers do not.
#ifndef IDC_STATIC
inline constexpr int IDC_STATIC = -1;
#endif

// Marks message handlers in class declarations, as the class library's code does.
#ifndef afx_msg
#define afx_msg
#endif

// The class library's command id of Help and its restart-manager flag.
inline constexpr UINT ID_HELP = 0xE146;
inline constexpr DWORD AFX_RESTART_MANAGER_SUPPORT_RESTART = 0x01;

// Rectangles and points with the class library's helpers.
class CPoint : public POINT {
 public:
  constexpr CPoint() : POINT{0, 0} {}
  constexpr CPoint(LONG px, LONG py) : POINT{px, py} {}
  friend constexpr bool operator==(const CPoint& a, const CPoint& b) {
    return a.x == b.x && a.y == b.y;
  }
};

class CSize : public SIZE {
 public:
  constexpr CSize() : SIZE{0, 0} {}
  constexpr CSize(LONG width, LONG height) : SIZE{width, height} {}
  friend constexpr bool operator==(const CSize& a, const CSize& b) {
    return a.cx == b.cx && a.cy == b.cy;
  }
};

class CRect : public RECT {
 public:
  constexpr CRect() : RECT{0, 0, 0, 0} {}
  constexpr CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
  constexpr CRect(const RECT& r) : RECT(r) {}  // NOLINT: implicit like the class library's
  constexpr LONG Width() const { return right - left; }
  constexpr LONG Height() const { return bottom - top; }
  constexpr CPoint TopLeft() const { return CPoint(left, top); }
  constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
  constexpr bool PtInRect(CPoint p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  friend constexpr bool operator==(const CRect& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};
