// The pixels a trace covers, from its columns (scope_columns.h): in each pixel column the rows
// from its least to its greatest value, and the rows of the line that joins it to the next
// column with samples (across columns without any), so that a trace reads as one line; an
// invalid span breaks it into stretches. Filled as rectangles that span columns, a stretch costs
// what its edges cost, not the height of its columns: a long window's tall columns draw as cheaply
// as a short window's thin line.
#pragma once

#include <vector>

#include "panel/scope/scope_columns.h"
#include "panel/scope/scope_scale.h"

namespace scope {

// Rows top to bottom of one pixel column, both included (top <= bottom).
struct PixelRun {
  int top;
  int bottom;
};

// Consecutive pixel columns of an unbroken trace, from column `first_column` of the plot.
struct TraceStretch {
  int first_column;
  std::vector<PixelRun> runs;
};

// The stretches of `columns` drawn on rows [top, bottom] of `scale` (bottom is low), in column
// order.
std::vector<TraceStretch> TraceStretches(const std::vector<Column>& columns, const Scale& scale,
                                         int top, int bottom);

// A rectangle of pixels: columns left to right - 1, rows top to bottom - 1.
struct PixelRect {
  int left;
  int top;
  int right;
  int bottom;
};

// Rectangles that together cover exactly the pixels of a stretch whose column 0 is at x =
// `left`, none overlapping another. Where columns are tall, the rows that a column shares with
// the next stay one rectangle, so that the rows filled add up to the length of the stretch's
// edges (how far its top and bottom move), not to the height of its columns; a short column is
// a rectangle of its own. There are at most four for each column.
std::vector<PixelRect> RectanglesOf(const TraceStretch& stretch, int left);

}  // namespace scope
