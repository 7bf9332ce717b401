#include "panel/scope/scope_columns.h"

#include <algorithm>

namespace scope {

std::vector<Column> ReduceToColumns(const SampleRing& ring, int axis, Quantity quantity,
                                    uint64_t end_ms, uint32_t span_ms, int width) {
  std::vector<Column> columns(static_cast<std::size_t>(std::max(width, 0)));
  if (width <= 0 || span_ms == 0 || axis < 0 || axis >= kAxes) return columns;
  const uint64_t start_ms = end_ms >= span_ms ? end_ms - span_ms : 0;
  bool broken = false;
  for (std::size_t i = ring.LowerBound(start_ms); i < ring.Size(); ++i) {
    const Sample& sample = ring.At(i);
    if (sample.time_ms >= end_ms) break;
    if (!sample.valid) {
      broken = true;
      continue;
    }
    const uint64_t offset = sample.time_ms - start_ms;
    const auto column = static_cast<std::size_t>(offset * static_cast<uint64_t>(width) / span_ms);
    Column& c = columns[std::min(column, columns.size() - 1)];
    const int32_t value = ValueOf(sample, axis, quantity);
    if (!c.has_samples) {
      c = Column{true, broken, value, value, value, value};
    } else {
      c.min = std::min(c.min, value);
      c.max = std::max(c.max, value);
      c.last = value;
    }
    broken = false;
  }
  return columns;
}

}  // namespace scope
