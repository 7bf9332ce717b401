// What the scope shows: the axes ticked, a time window ending now (or where Pause held it), and
// for each of the two plots the reduced traces and the scale that holds them. Free of any window
// system, so that tests and benchmarks build it directly.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "panel/scope/scope_columns.h"
#include "panel/scope/scope_ring.h"
#include "panel/scope/scope_scale.h"

namespace scope {

struct ViewSettings {
  std::array<bool, kAxes> shown{};
  TimeWindow window;
};

struct Trace {
  int axis;  // 0-5
  std::vector<Column> columns;
  bool has_latest = false;
  int32_t latest = 0;  // the last value inside the window
};

struct PlotModel {
  Quantity quantity;
  const char* title;  // "Feedback position"
  const char* unit;   // "counts", "counts/s"
  Scale scale;
  std::vector<Trace> traces;  // the shown axes in axis order
};

// The plot of `quantity` for a plot area `width` pixels wide.
PlotModel BuildPlot(const SampleRing& ring, Quantity quantity, const ViewSettings& view, int width);

// What is shown as CSV: a header, then one row per sample inside the window with its time in
// seconds before the window's end and, for each shown axis, position and velocity (both empty
// where the sample is invalid).
void WriteCsv(std::ostream& out, const SampleRing& ring, const ViewSettings& view);

// Saves what is shown to `path`, whole or not at all (platform/files); false with `error` (which
// step failed and why) when it could not.
bool SaveCsvFile(const std::string& path, const SampleRing& ring, const ViewSettings& view,
                 std::string& error);

// "Axis 2" and the like, and the colour of each axis's traces as 0xBBGGRR.
std::string AxisName(int axis);
uint32_t AxisColor(int axis);

}  // namespace scope
