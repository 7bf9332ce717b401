// A CDC's drawing calls with GDI, and images painted off screen and written as PNG.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "platform/afx/afx_defs.h"

namespace afx {
struct DrawOp;
}

namespace afx::win32 {

class GdiPainter {
 public:
  GdiPainter() = default;
  ~GdiPainter();
  GdiPainter(const GdiPainter&) = delete;
  GdiPainter& operator=(const GdiPainter&) = delete;

  // Draws `op` on `dc`; texts in `font` (the system's when null).
  void Paint(HDC dc, const DrawOp& op, HFONT font);

 private:
  HPEN PenFor(const DrawOp& op);
  HBRUSH BrushFor(COLORREF color);

  // A plot draws with a handful of pens and brushes, many times a second: each is made once.
  std::map<std::tuple<int, int, COLORREF>, HPEN> pens_;
  std::map<COLORREF, HBRUSH> brushes_;
};

// The size of `text` (UTF-8) in `font` on `hwnd`'s screen.
CSize MeasureText(HWND hwnd, HFONT font, const std::string& text);

// Paints into a white 32-bit bitmap of width x height pixels and writes it as PNG with the
// header-only stb image writer; false with `error` set when it cannot.
bool PaintImageToPng(int width, int height, const std::function<void(HDC)>& paint,
                     const std::string& path, std::string& error);

}  // namespace afx::win32
