/*
 * Carries out drawing operations with GDI, measures text and renders images off screen. Paint
 * handles one operation at a time and leaves the context as it found it, taking pens and brushes
 * from caches that live as long as the painter. PaintImageToPng lets a callback draw into a memory
 * bitmap, then reorders the pixels for WriteRgbPng.
 */
#include "platform/afx/win32/gdi_painting.h"

#include <cstdint>
#include <vector>

#include "platform/afx/dc.h"
#include "platform/afx/win32/png_writer.h"
#include "platform/winapi/text_encoding.h"

namespace afx::win32 {

// GDI does not delete a pen or brush that is still selected into a context; Paint's RestoreDC has
// already deselected these.
GdiPainter::~GdiPainter() {
  for (auto& [key, pen] : pens_) DeleteObject(pen);
  for (auto& [key, brush] : brushes_) DeleteObject(brush);
}

// The key holds all three values given to CreatePen, so equal requests share one handle, which the
// cache owns and callers must not delete. A failed creation is not stored, so the next request
// tries again.
HPEN GdiPainter::PenFor(const DrawOp& op) {
  const auto key = std::make_tuple(op.pen_style, op.pen_width, op.pen_color);
  if (auto it = pens_.find(key); it != pens_.end()) return it->second;
  HPEN pen = CreatePen(op.pen_style, op.pen_width, op.pen_color);
  if (pen != nullptr) pens_[key] = pen;
  return pen;
}

HBRUSH GdiPainter::BrushFor(COLORREF color) {
  if (auto it = brushes_.find(color); it != brushes_.end()) return it->second;
  HBRUSH brush = CreateSolidBrush(color);
  if (brush != nullptr) brushes_[color] = brush;
  return brush;
}

void GdiPainter::Paint(HDC dc, const DrawOp& op, HFONT font) {
  // Undoes every selection, colour and mode set below, so no operation affects the next.
  const int saved = SaveDC(dc);
  switch (op.kind) {
    case DrawOp::Kind::kLine:
      if (op.points.size() == 2) {
        SelectObject(dc, PenFor(op));
        MoveToEx(dc, op.points[0].x, op.points[0].y, nullptr);
        // LineTo leaves out the end point: with a one-pixel solid pen, (0,0) to (10,0) colours x
        // from 0 to 9.
        LineTo(dc, op.points[1].x, op.points[1].y);
      }
      break;
    case DrawOp::Kind::kPolyline: {
      std::vector<POINT> points;
      points.reserve(op.points.size());
      for (const CPoint& p : op.points) points.push_back(POINT{p.x, p.y});
      SelectObject(dc, PenFor(op));
      ::Polyline(dc, points.data(), static_cast<int>(points.size()));
      break;
    }
    case DrawOp::Kind::kRectangle:
      SelectObject(dc, PenFor(op));
      // The null brush leaves the interior as it was, so only the outline is drawn.
      SelectObject(dc, op.brush_hollow ? GetStockObject(NULL_BRUSH) : BrushFor(op.fill_color));
      ::Rectangle(dc, op.rect.left, op.rect.top, op.rect.right, op.rect.bottom);
      break;
    case DrawOp::Kind::kFillRect: {
      const RECT area = op.rect;
      FillRect(dc, &area, BrushFor(op.fill_color));
      break;
    }
    case DrawOp::Kind::kFillRects: {
      HBRUSH brush = BrushFor(op.fill_color);
      for (const CRect& r : op.rects) {
        const RECT area = r;
        FillRect(dc, &area, brush);
      }
      break;
    }
    case DrawOp::Kind::kText:
      if (!op.points.empty()) {
        if (font != nullptr) SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, op.text_color);
        const std::wstring text = platform::Utf8ToWide(op.text);
        TextOutW(dc, op.points[0].x, op.points[0].y, text.c_str(), static_cast<int>(text.size()));
      }
      break;
  }
  RestoreDC(dc, saved);
}

CSize MeasureText(HWND hwnd, HFONT font, const std::string& text) {
  HDC dc = GetDC(hwnd);
  if (dc == nullptr) return CSize();
  // Without a font the context's default one is measured, and there is nothing to put back
  // afterwards.
  HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
  const std::wstring wide = platform::Utf8ToWide(text);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  if (previous != nullptr) SelectObject(dc, previous);
  ReleaseDC(hwnd, dc);
  return CSize(size.cx, size.cy);
}

bool PaintImageToPng(int width, int height, const std::function<void(HDC)>& paint,
                     const std::string& path, std::string& error) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // The negative height puts the top row first in memory, the order WriteRgbPng expects.
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  // Either object may exist without the other, so each is released on its own.
  if (bitmap == nullptr || dc == nullptr || bits == nullptr) {
    if (dc != nullptr) DeleteDC(dc);
    if (bitmap != nullptr) DeleteObject(bitmap);
    error = "the system could not make an image of that size";
    return false;
  }
  HGDIOBJ previous = SelectObject(dc, bitmap);
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  paint(dc);
  // GDI may batch drawing calls; they must be finished before the bitmap's memory is read
  // directly.
  GdiFlush();

  // Blue, green, red, unused in each 32-bit pixel; red, green, blue for the PNG.
  const auto* source = static_cast<const uint8_t*>(bits);
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  // Rows of 32-bit pixels need no padding, so one index runs through the whole image: pixel 1
  // takes source bytes 6, 5, 4 into rgb bytes 3, 4, 5.
  for (size_t i = 0, n = static_cast<size_t>(width) * static_cast<size_t>(height); i < n; ++i) {
    rgb[i * 3 + 0] = source[i * 4 + 2];
    rgb[i * 3 + 1] = source[i * 4 + 1];
    rgb[i * 3 + 2] = source[i * 4 + 0];
  }
  // The bitmap has to leave the context before it can be deleted; its pixels are already copied
  // into rgb.
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return WriteRgbPng(path, width, height, rgb, error);
}

}  // namespace afx::win32
