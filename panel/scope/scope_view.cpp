/*
 * Turns the ring's samples into a plot's traces and scale, or into CSV text, for the axes and time
 * window chosen in the view settings. BuildPlot works on columns reduced to the plot's pixel width
 * and puts all its traces on one common scale. WriteCsv walks the samples themselves, so its rows
 * do not depend on any plot's width.
 */
#include "panel/scope/scope_view.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <sstream>

#include "platform/files/replacing_file.h"

#include "cia402/object_table.h"

namespace scope {

std::string AxisName(int axis) {
  return "Axis " + std::to_string(axis + 1);
}

// The values are laid out as 0x00BBGGRR, as in a COLORREF, with red in the lowest byte: 0x00B2720A
// is red 10, green 114, blue 178. An axis out of range gets the first or last colour.
uint32_t AxisColor(int axis) {
  // Six hues that stay apart on white and for the common colour-vision deficiencies.
  static constexpr uint32_t kColors[kAxes] = {
      0x00B2720Au,  // blue      (10, 114, 178)
      0x00005ED5u,  // vermilion (213, 94, 0)
      0x00739E00u,  // green     (0, 158, 115)
      0x00A779CCu,  // purple    (204, 121, 167)
      0x00009FE6u,  // orange    (230, 159, 0)
      0x00000000u,  // black
  };
  return kColors[static_cast<std::size_t>(std::clamp(axis, 0, kAxes - 1))];
}

PlotModel BuildPlot(const SampleRing& ring, Quantity quantity, const ViewSettings& view,
                    int width) {
  PlotModel plot;
  plot.quantity = quantity;
  plot.title = quantity == Quantity::kPosition ? "Feedback position" : "Feedback velocity";
  // The units the object table gives the objects the traces show (0x6064, 0x606C).
  plot.unit = quantity == Quantity::kPosition ? cia402::objects::kPositionActual.unit
                                              : cia402::objects::kVelocityActual.unit;
  // Starting the wrong way round lets the first column replace both limits; if no column has
  // samples, low stays above high, which the choice of scale below tests.
  double low = std::numeric_limits<double>::max();
  double high = std::numeric_limits<double>::lowest();
  std::vector<TraceKey> keys;
  for (int axis = 0; axis < kAxes; ++axis) {
    if (view.shown[static_cast<std::size_t>(axis)]) keys.push_back({axis, quantity});
  }
  std::vector<std::vector<Column>> columns = ReduceToColumns(ring, keys, view.window, width);
  // Traces are paired with columns by position, so keys and columns must keep the same order.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    Trace trace{keys[i].axis, std::move(columns[i])};
    for (const Column& column : trace.columns) {
      if (!column.has_samples) continue;
      low = std::min<double>(low, column.min);
      high = std::max<double>(high, column.max);
      // Overwritten by each later column with samples, so the last such column's value remains. A
      // trace without any keeps its place in the plot, and the legend shows "-" for it.
      trace.has_latest = true;
      trace.latest = column.last;
    }
    plot.traces.push_back(std::move(trace));
  }
  // Without samples the scale runs from -1 to 1.
  plot.scale = low <= high ? NiceScale(low, high) : NiceScale(0, 0);
  return plot;
}

void WriteCsv(std::ostream& out, const SampleRing& ring, const ViewSettings& view) {
  out << "time_s";
  for (int axis = 0; axis < kAxes; ++axis) {
    if (!view.shown[static_cast<std::size_t>(axis)]) continue;
    out << ",axis" << axis + 1 << "_position_counts,axis" << axis + 1 << "_velocity_counts_per_s";
  }
  out << "\n";
  const TimeWindow& window = view.window;
  // Samples are in time order, so the first one outside the window ends the loop.
  for (std::size_t i = ring.LowerBound(window.FirstMs()); i < ring.Size(); ++i) {
    const Sample& sample = ring.At(i);
    if (!window.Contains(sample.time_ms)) break;
    // Seconds before the window's end: a sample 10 ms earlier is written as -0.010. The
    // subtraction is unsigned, so end_ms must not be less than the sample's time.
    const double seconds = -static_cast<double>(window.end_ms - sample.time_ms) / 1000.0;
    // At the end itself, `seconds` is negative zero, which would print as "-0.000".
    out << (window.end_ms == sample.time_ms ? "0.000" : FixedDecimal(seconds, 3));
    for (int axis = 0; axis < kAxes; ++axis) {
      if (!view.shown[static_cast<std::size_t>(axis)]) continue;
      // Nothing was read there: empty fields, never a value that looks like data.
      if (!sample.valid) {
        // Two commas for the axis's two fields keep the row in line with the header.
        out << ",,";
        continue;
      }
      out << "," << ValueOf(sample, axis, Quantity::kPosition) << ","
          << ValueOf(sample, axis, Quantity::kVelocity);
    }
    out << "\n";
  }
}

// The whole text is built in memory before WriteFileReplacing is called, whose result and error
// text go to the caller.
bool SaveCsvFile(const std::string& path, const SampleRing& ring, const ViewSettings& view,
                 std::string& error) {
  std::ostringstream csv;
  WriteCsv(csv, ring, view);
  return platform::WriteFileReplacing(path, csv.str(), error);
}

}  // namespace scope
