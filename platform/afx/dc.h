// Device contexts: what the program draws with (pens, brushes, lines, polylines, rectangles,
// text). A CDC keeps its own selected objects and current position and hands each drawing call
// to the back end as one complete operation (afx::DrawOp), so the back ends stay stateless: Qt
// paints it with QPainter, Win32 with GDI, and the scripted back end records it for tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/afx_defs.h"
#include "platform/afx/cstring.h"

class CWnd;

class CPen {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) : style_(style), width_(width), color_(color) {}
  BOOL CreatePen(int style, int width, COLORREF color);
  int Style() const { return style_; }
  int Width() const { return width_; }
  COLORREF Color() const { return color_; }

 private:
  int style_ = PS_SOLID;
  int width_ = 1;
  COLORREF color_ = RGB(0, 0, 0);
};

class CBrush {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) : color_(color), hollow_(false) {}
  BOOL CreateSolidBrush(COLORREF color);
  bool IsHollow() const { return hollow_; }
  COLORREF Color() const { return color_; }

 private:
  COLORREF color_ = RGB(255, 255, 255);
  bool hollow_ = true;
};

namespace afx {

// One drawing call, complete with the objects it uses, in client pixels.
struct DrawOp {
  enum class Kind {
    kLine,       // points[0] to points[1], pen
    kPolyline,   // points, pen
    kRectangle,  // rect framed with the pen, filled with the brush unless hollow
    kFillRect,   // rect filled with fill_color, no frame
    kFillRects,  // rects, each filled with fill_color, no frame
    kText,       // text with its top-left corner at points[0], text_color
  };
  Kind kind = Kind::kLine;
  int pen_style = PS_SOLID;
  int pen_width = 1;
  COLORREF pen_color = 0;
  bool brush_hollow = true;
  COLORREF fill_color = 0;
  COLORREF text_color = 0;
  std::vector<CPoint> points;
  CRect rect;
  std::vector<CRect> rects;
  std::string text;  // UTF-8
};

}  // namespace afx

class CDC {
 public:
  CDC() = default;
  virtual ~CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC GetSafeHdc() const { return m_hDC; }
  HDC m_hDC = nullptr;

  // The objects drawn with from now on; each returns the one selected before (a default one
  // before the first selection, which the context keeps).
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  // NULL_BRUSH (hollow rectangles) or WHITE_BRUSH.
  void SelectStockObject(int object);
  COLORREF SetTextColor(COLORREF color);
  int SetBkMode(int mode);  // text is always drawn without a background here; kept for shape

  CPoint MoveTo(int x, int y);  // returns the previous position
  BOOL LineTo(int x, int y);
  BOOL Polyline(const POINT* points, int count);
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(LPCRECT rect);
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  // Many rectangles in one colour as one drawing call: a shape made of a few hundred costs one
  // call's overhead, and each rectangle its rows.
  void FillSolidRects(const RECT* rects, int count, COLORREF color);
  BOOL TextOut(int x, int y, const char* text);
  BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString()); }
  // The size of the text in the context's font, in pixels.
  CSize GetTextExtent(const char* text) const;
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString()); }

 protected:
  // The window whose font text is measured and drawn in; null for the default font.
  CWnd* font_window_ = nullptr;

 private:
  void Emit(afx::DrawOp op);

  CPen default_pen_;
  CBrush default_brush_{RGB(255, 255, 255)};
  CBrush null_brush_;
  CPen* pen_ = &default_pen_;
  CBrush* brush_ = &default_brush_;
  COLORREF text_color_ = RGB(0, 0, 0);
  int bk_mode_ = OPAQUE;
  CPoint position_;
};

namespace afx {

// Draws `paint` into an image of width x height pixels (white before drawing), in the font of
// `font_window`, and writes it as a PNG file; false with `error` set when the back end cannot
// (no image writer) or the file cannot be written. The scripted back end records the drawing.
bool PaintToPng(CWnd* font_window, int width, int height, const std::function<void(CDC&)>& paint,
                const std::string& path, std::string& error);

}  // namespace afx
