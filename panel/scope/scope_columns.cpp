#include "panel/scope/scope_columns.h"

#include <algorithm>

namespace scope {

namespace {

// Folds one stretch of valid values into its column; `broken` carries an invalid stretch seen
// since the last valid value.
void Fold(Column& c, bool& broken, const Extent& values) {
  if (!c.has_samples) {
    c = Column{true, values.min, values.max, values.first, values.last, broken};
  } else {
    c.min = std::min(c.min, values.min);
    c.max = std::max(c.max, values.max);
    c.last = values.last;
  }
  broken = false;
}

std::size_t ColumnOf(uint64_t time_ms, uint64_t start_ms, uint32_t span_ms, int width) {
  return static_cast<std::size_t>((time_ms - start_ms) * static_cast<uint64_t>(width) / span_ms);
}

}  // namespace

std::vector<Column> ReduceToColumns(const SampleRing& ring, int axis, Quantity quantity,
                                    uint64_t end_ms, uint32_t span_ms, int width) {
  std::vector<Column> columns(static_cast<std::size_t>(std::max(width, 0)));
  if (width <= 0 || span_ms == 0 || axis < 0 || axis >= kAxes) return columns;
  const uint64_t start_ms = end_ms >= span_ms ? end_ms - span_ms : 0;
  // The longest buckets that still fit in a column, so that a column folds a few of them; the
  // samples themselves where a column is shorter than every bucket.
  int level = -1;
  for (std::size_t l = 0; l < kBucketMs.size(); ++l) {
    if (static_cast<uint64_t>(kBucketMs[l]) * static_cast<uint64_t>(width) <= span_ms) {
      level = static_cast<int>(l);
    }
  }
  bool broken = false;
  if (level >= 0) {
    // A bucket goes to the column its start lies in: its values move by less than its length.
    for (std::size_t i = ring.BucketLowerBound(level, start_ms); i < ring.BucketCount(level); ++i) {
      const Bucket& bucket = ring.BucketAt(level, i);
      if (bucket.start_ms >= end_ms) break;
      const Extent& values = bucket.Of(axis, quantity);
      if (bucket.invalid_before) broken = true;
      if (values.has) {
        const std::size_t column = ColumnOf(bucket.start_ms, start_ms, span_ms, width);
        Fold(columns[std::min(column, columns.size() - 1)], broken, values);
      }
      if (bucket.invalid_after) broken = true;
    }
    return columns;
  }
  for (std::size_t i = ring.LowerBound(start_ms); i < ring.Size(); ++i) {
    const Sample& sample = ring.At(i);
    if (sample.time_ms >= end_ms) break;
    if (!sample.valid) {
      broken = true;
      continue;
    }
    const std::size_t column = ColumnOf(sample.time_ms, start_ms, span_ms, width);
    const int32_t value = ValueOf(sample, axis, quantity);
    Fold(columns[std::min(column, columns.size() - 1)], broken,
         Extent{true, value, value, value, value});
  }
  return columns;
}

std::vector<Column> ReduceToColumns(const SampleRing& ring, int axis, Quantity quantity,
                                    const TimeWindow& window, int width) {
  // The window holds span_ms + 1 milliseconds; the columns keep that length where the window is
  // cut at time 0, so that its pixels stay where a whole window's are.
  return ReduceToColumns(ring, axis, quantity, window.PastEndMs(), window.span_ms + 1, width);
}

}  // namespace scope
