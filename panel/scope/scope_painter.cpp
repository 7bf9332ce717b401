#include "panel/scope/scope_painter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "panel/scope/scope_legend.h"
#include "panel/scope/scope_trace_shape.h"

namespace scope {
namespace {

constexpr COLORREF kFrameColor = RGB(96, 96, 96);
constexpr COLORREF kGridColor = RGB(224, 224, 224);
constexpr COLORREF kTextColor = RGB(0, 0, 0);
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr int kGap = 6;

int TimeToPixel(double seconds, const Scale& time, const CRect& plot) {
  const double fraction = (seconds - time.low) / (time.high - time.low);
  return plot.left + static_cast<int>(fraction * (plot.Width() - 1) + 0.5);
}

// The widest value label a scale of 32-bit counts can have, and room beside it.
int LabelMargin(CDC& dc) {
  return dc.GetTextExtent("-2000000000").cx + kGap;
}

void DrawTrace(CDC& dc, const CRect& plot, const Scale& scale, const Trace& trace) {
  // Filled, not stroked, and in rectangles that span columns: a trace costs the length of its
  // edges, so that tall columns (a long window of a fast signal) cost no more than a thin line.
  std::vector<RECT> rects;
  for (const TraceStretch& stretch :
       TraceStretches(trace.columns, scale, plot.top, plot.bottom - 1)) {
    for (const PixelRect& r : RectanglesOf(stretch, plot.left)) {
      rects.push_back(RECT{r.left, r.top, r.right, r.bottom});
    }
  }
  dc.FillSolidRects(rects.data(), static_cast<int>(rects.size()), AxisColor(trace.axis));
}

void DrawPlot(CDC& dc, const CRect& plot, const PlotModel& model, const Scale& time,
              bool time_labels) {
  const int text_height = dc.GetTextExtent("0").cy;
  CPen frame(PS_SOLID, 1, kFrameColor);
  CPen* old = dc.SelectObject(&frame);
  dc.SetTextColor(kTextColor);
  dc.SetBkMode(TRANSPARENT);

  // The legend inside the plot's top right corner, clear of the title above the plot whatever its
  // rows; the values are scaled into the plot below its rows, so that no trace runs under it.
  std::vector<LegendEntry> entries;
  for (const Trace& trace : model.traces) {
    entries.push_back({trace.axis,
                       AxisName(trace.axis) + ": " +
                           (trace.has_latest ? std::to_string(trace.latest) : std::string("-")),
                       AxisName(trace.axis)});
  }
  const std::vector<LegendItem> legend =
      LayoutLegend(Box{plot.left, plot.top, plot.right, plot.bottom}, text_height, entries,
                   [&](const std::string& text) { return dc.GetTextExtent(text.c_str()).cx; });
  CRect values = plot;
  for (const LegendItem& item : legend) {
    values.top = std::max<LONG>(values.top, item.box.bottom + 1);
  }

  for (const Tick& tick : model.scale.ticks) {
    const int y = ValueToPixel(tick.value, model.scale, values.top, values.bottom - 1);
    // Grid lines as one-pixel fills: the pixels a thin pen gives, at a fill's cost.
    dc.FillSolidRect(plot.left, y, plot.Width(), 1, kGridColor);
    const CSize size = dc.GetTextExtent(tick.label.c_str());
    dc.TextOut(plot.left - kGap / 2 - size.cx, y - size.cy / 2, tick.label.c_str());
  }
  for (const Tick& tick : time.ticks) {
    const int x = TimeToPixel(tick.value, time, plot);
    dc.FillSolidRect(x, plot.top, 1, plot.Height(), kGridColor);
    if (time_labels) {
      const CSize size = dc.GetTextExtent(tick.label.c_str());
      dc.TextOut(x - size.cx / 2, plot.bottom + 2, tick.label.c_str());
    }
  }

  dc.SelectObject(&frame);
  dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(plot.left - 1, plot.top - 1, plot.right + 1, plot.bottom + 1);

  for (const Trace& trace : model.traces) DrawTrace(dc, values, model.scale, trace);

  const std::string title = std::string(model.title) + " (" + model.unit + ")";
  dc.TextOut(plot.left, plot.top - text_height - 2, title.c_str());
  for (const LegendItem& item : legend) {
    // On white, so that the grid under it does not garble the text.
    const CRect box(item.box.left, item.box.top, item.box.right, item.box.bottom);
    dc.FillSolidRect(&box, kBackground);
    CPen pen(PS_SOLID, 2, AxisColor(item.axis));
    dc.SelectObject(&pen);
    const int y = item.text_y + text_height / 2;
    dc.MoveTo(item.line_x, y);
    dc.LineTo(item.line_x + kLegendLineLength, y);
    dc.SelectObject(&frame);
    dc.TextOut(item.text_x, item.text_y, item.text.c_str());
  }
  dc.SelectObject(old);
}

}  // namespace

PlotAreas LayoutPlots(CDC& dc, const CRect& area) {
  const int text_height = dc.GetTextExtent("0").cy;
  const int left = area.left + LabelMargin(dc);
  // Room for half of the last time label under the plot's right edge.
  const int right = area.right - std::max<int>(kGap, dc.GetTextExtent("0.0 s").cx / 2 + 2);
  const int title = text_height + 4;
  const int time_labels = text_height + 4;
  const int available = area.Height() - 2 * title - time_labels - kGap;
  const int each = available > 0 ? available / 2 : 0;
  PlotAreas areas;
  areas.position = CRect(left, area.top + title, right, area.top + title + each);
  areas.velocity = CRect(left, areas.position.bottom + title + kGap, right,
                         areas.position.bottom + title + kGap + each);
  return areas;
}

void PaintScope(CDC& dc, const CRect& area, const SampleRing& ring, const ViewSettings& view) {
  dc.FillSolidRect(&area, kBackground);
  const PlotAreas areas = LayoutPlots(dc, area);
  if (areas.position.Width() <= 0 || areas.position.Height() <= 0) return;
  const Scale time = TimeScale(view.window.span_ms);
  const PlotModel position = BuildPlot(ring, Quantity::kPosition, view, areas.position.Width());
  const PlotModel velocity = BuildPlot(ring, Quantity::kVelocity, view, areas.velocity.Width());
  DrawPlot(dc, areas.position, position, time, false);
  DrawPlot(dc, areas.velocity, velocity, time, true);
}

}  // namespace scope
