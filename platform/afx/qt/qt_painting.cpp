/*
 * Draws one recorded GDI-style operation with QPainter, translating its colours, pens and edge
 * conventions into Qt's. PaintOp saves the painter's state first and restores it last, so the pen,
 * brush and render hint of one operation do not reach the next.
 */
#include "platform/afx/qt/qt_painting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <vector>

#include "platform/afx/dc.h"
#include "platform/afx/qt/qt_native.h"

namespace afx::qt {
namespace {

QColor ColorOf(COLORREF color) {
  return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// Widths 0 and 1 both give the thin pen, and a style other than null, dash or dot is drawn solid.
QPen PenOf(const DrawOp& op) {
  if (op.pen_style == PS_NULL) return QPen(Qt::NoPen);
  QPen pen(ColorOf(op.pen_color));
  pen.setWidth(op.pen_width > 1 ? op.pen_width : 0);  // 0: one pixel, as GDI's thin pen
  pen.setStyle(op.pen_style == PS_DASH  ? Qt::DashLine
               : op.pen_style == PS_DOT ? Qt::DotLine
                                        : Qt::SolidLine);
  // Qt's default square cap would lengthen a wide line by half its width at each end.
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

}  // namespace

void PaintOp(QPainter& painter, const DrawOp& op) {
  painter.save();
  switch (op.kind) {
    case DrawOp::Kind::kLine:
      // A line record without exactly two points draws nothing.
      if (op.points.size() == 2) {
        painter.setPen(PenOf(op));
        painter.drawLine(op.points[0].x, op.points[0].y, op.points[1].x, op.points[1].y);
      }
      break;
    case DrawOp::Kind::kPolyline: {
      QPolygon polygon;
      polygon.reserve(static_cast<qsizetype>(op.points.size()));
      for (const CPoint& p : op.points) polygon << QPoint(p.x, p.y);
      painter.setPen(PenOf(op));
      painter.drawPolyline(polygon);
      break;
    }
    case DrawOp::Kind::kRectangle: {
      // GDI's rectangle covers left..right-1 and top..bottom-1, frame included.
      const QRect area(op.rect.left, op.rect.top, op.rect.Width(), op.rect.Height());
      if (!op.brush_hollow) painter.fillRect(area, ColorOf(op.fill_color));
      painter.setPen(PenOf(op));
      painter.setBrush(Qt::NoBrush);
      // Qt's one-pixel outline reaches one pixel past the given width and height, hence the
      // smaller rectangle: a 10 x 6 area at 0,0 is passed as 9 x 5, and its frame covers columns 0
      // to 9 and rows 0 to 5. It is drawn after the fill, which would otherwise cover it.
      painter.drawRect(area.adjusted(0, 0, -1, -1));
      break;
    }
    case DrawOp::Kind::kFillRect:
      painter.fillRect(QRect(op.rect.left, op.rect.top, op.rect.Width(), op.rect.Height()),
                       ColorOf(op.fill_color));
      break;
    case DrawOp::Kind::kFillRects: {
      // One pass of the engine's rectangle fill: no pen, a solid brush, no antialiasing.
      std::vector<QRect> rects;
      rects.reserve(op.rects.size());
      for (const CRect& r : op.rects) rects.emplace_back(r.left, r.top, r.Width(), r.Height());
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.setPen(Qt::NoPen);
      painter.setBrush(ColorOf(op.fill_color));
      painter.drawRects(rects.data(), static_cast<int>(rects.size()));
      break;
    }
    case DrawOp::Kind::kText:
      if (!op.points.empty()) {
        painter.setPen(ColorOf(op.text_color));
        const QFontMetrics metrics(painter.font());
        // The recorded point is the text's top, but drawText expects the baseline: with y 20 and
        // an ascent of 12, the baseline is 32. The ascent comes from the font already set on the
        // painter, so the caller must select it first.
        painter.drawText(op.points[0].x, op.points[0].y + metrics.ascent(), FromUtf8(op.text));
      }
      break;
  }
  painter.restore();
}

}  // namespace afx::qt
