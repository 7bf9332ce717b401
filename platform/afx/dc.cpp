/*
 * Turns drawing calls into afx::DrawOp records and hands them to the current back end. Each
 * drawing method fills in its shape and passes it to Emit, which adds the pen, brush and text
 * colour in force at that moment. The context holds selected pens and brushes by pointer and reads
 * them at each Emit, so a selected object must stay alive while drawing goes on. PaintToPng lends
 * a temporary context of the same kind to a callback.
 */
#include "platform/afx/dc.h"

#include <utility>

#include "platform/afx/backend.h"

// Changes the object in place, so a context that already has this pen selected draws its next
// operation with the new values.
BOOL CPen::CreatePen(int style, int width, COLORREF color) {
  style_ = style;
  width_ = width;
  color_ = color;
  return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
  color_ = color;
  hollow_ = false;
  return TRUE;
}

CPen* CDC::SelectObject(CPen* pen) {
  CPen* previous = pen_;
  // Null selects the context's own default, which keeps pen_ non-null for Emit.
  pen_ = pen != nullptr ? pen : &default_pen_;
  return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  CBrush* previous = brush_;
  brush_ = brush != nullptr ? brush : &default_brush_;
  return previous;
}

void CDC::SelectStockObject(int object) {
  // Any value other than NULL_BRUSH gives the white default brush; the pen is not affected.
  brush_ = object == NULL_BRUSH ? &null_brush_ : &default_brush_;
}

COLORREF CDC::SetTextColor(COLORREF color) {
  return std::exchange(text_color_, color);
}

int CDC::SetBkMode(int mode) {
  return std::exchange(bk_mode_, mode);
}

void CDC::Emit(afx::DrawOp op) {
  afx::Backend* backend = afx::CurrentBackend();
  // Without a device context or back end the operation is dropped, yet LineTo still moves the
  // position and returns TRUE.
  if (m_hDC == nullptr || backend == nullptr) return;
  op.pen_style = pen_->Style();
  op.pen_width = pen_->Width();
  op.pen_color = pen_->Color();
  op.brush_hollow = brush_->IsHollow();
  // Solid fills bring their own colour in fill_color, which the brush must not overwrite.
  if (op.kind != afx::DrawOp::Kind::kFillRect && op.kind != afx::DrawOp::Kind::kFillRects) {
    op.fill_color = brush_->Color();
  }
  op.text_color = text_color_;
  backend->Draw(m_hDC, op);
}

CPoint CDC::MoveTo(int x, int y) {
  return std::exchange(position_, CPoint(x, y));
}

BOOL CDC::LineTo(int x, int y) {
  afx::DrawOp op;
  op.kind = afx::DrawOp::Kind::kLine;
  op.points = {position_, CPoint(x, y)};
  Emit(std::move(op));
  // The end point starts the next line: MoveTo(0, 0), LineTo(10, 0), LineTo(10, 5) draws (0,
  // 0)-(10, 0) and then (10, 0)-(10, 5).
  position_ = CPoint(x, y);
  return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count) {
  // One point makes no segment. A polyline neither starts at the current position nor moves it.
  if (points == nullptr || count < 2) return FALSE;
  afx::DrawOp op;
  op.kind = afx::DrawOp::Kind::kPolyline;
  op.points.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) op.points.emplace_back(points[i].x, points[i].y);
  Emit(std::move(op));
  return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
  afx::DrawOp op;
  op.kind = afx::DrawOp::Kind::kRectangle;
  op.rect = CRect(left, top, right, bottom);
  Emit(std::move(op));
  return TRUE;
}

BOOL CDC::Rectangle(LPCRECT rect) {
  return rect != nullptr ? Rectangle(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  if (rect == nullptr) return;
  afx::DrawOp op;
  op.kind = afx::DrawOp::Kind::kFillRect;
  op.rect = CRect(*rect);
  op.fill_color = color;
  Emit(std::move(op));
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  // Turns a size into corners: x 10, y 20, cx 30, cy 5 becomes left 10, top 20, right 40, bottom
  // 25.
  const CRect rect(x, y, x + cx, y + cy);
  FillSolidRect(&rect, color);
}

void CDC::FillSolidRects(const RECT* rects, int count, COLORREF color) {
  if (rects == nullptr || count <= 0) return;
  afx::DrawOp op;
  op.kind = afx::DrawOp::Kind::kFillRects;
  op.rects.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) op.rects.emplace_back(rects[i]);
  op.fill_color = color;
  Emit(std::move(op));
}

BOOL CDC::TextOut(int x, int y, const char* text) {
  if (text == nullptr) return FALSE;
  afx::DrawOp op;
  op.kind = afx::DrawOp::Kind::kText;
  op.points = {CPoint(x, y)};
  op.text = text;
  Emit(std::move(op));
  return TRUE;
}

CSize CDC::GetTextExtent(const char* text) const {
  const afx::Backend* backend = afx::CurrentBackend();
  if (backend == nullptr || text == nullptr) return CSize();
  return backend->TextExtent(font_window_, text);
}

namespace afx {
namespace {

// A context on an image that a back end made inside PaintToPng.
class ImageDc final : public CDC {
 public:
  ImageDc(HDC dc, CWnd* font_window) {
    m_hDC = dc;
    font_window_ = font_window;
  }
};

}  // namespace

bool PaintToPng(CWnd* font_window, int width, int height, const std::function<void(CDC&)>& paint,
                const std::string& path, std::string& error) {
  Backend* backend = CurrentBackend();
  if (backend == nullptr) {
    error = "no window back end is installed";
    return false;
  }
  if (width <= 0 || height <= 0) {
    error = "the image has no pixels";
    return false;
  }
  return backend->PaintToPng(
      font_window, width, height,
      [&](HDC dc) {
        // The context lives only for this call, so the paint callback must not keep a reference to
        // it.
        ImageDc context(dc, font_window);
        paint(context);
      },
      path, error);
}

}  // namespace afx
