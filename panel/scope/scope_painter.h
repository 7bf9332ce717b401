// Draws the scope's two plots through a device context: the position plot above the velocity
// plot, over one time axis, each with its frame, grid, labelled ticks, unit, and a legend inside
// the plot with every shown axis's colour and latest value (see scope_legend.h). Each trace is
// one fill of rectangles that cover, column by column, its samples' least to greatest value and
// the line to the next column, broken where samples were invalid (see scope_trace_shape.h).
#pragma once

#include "panel/scope/scope_ring.h"
#include "panel/scope/scope_view.h"
#include "platform/afx/dc.h"

namespace scope {

// The plot areas (inside the frames) for a drawing area; both are as wide as the area less the
// labels' margin.
struct PlotAreas {
  CRect position;
  CRect velocity;
};
PlotAreas LayoutPlots(CDC& dc, const CRect& area);

// Paints the plots of `view` from `ring` into `area`.
void PaintScope(CDC& dc, const CRect& area, const SampleRing& ring, const ViewSettings& view);

}  // namespace scope
