// Reducing the samples of a time span to one vertical stroke per pixel column: the least and the
// greatest value in each column (and the first and last, to join neighbouring columns), so that a
// plot draws as many strokes as it has pixels whatever the number of samples.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "panel/scope/scope_ring.h"

namespace scope {

// The time windows an operator can choose.
inline constexpr std::array<uint32_t, 5> kWindowsMs = {1'000, 5'000, 10'000, 30'000, 60'000};
inline constexpr uint32_t kDefaultWindowMs = 10'000;

// A time window of the Scope: every time t with end_ms - span_ms <= t <= end_ms (none before 0),
// both ends inside, so that a window of 10 s at 10 ms holds 1001 samples.
struct TimeWindow {
  uint64_t end_ms = 0;
  uint32_t span_ms = kDefaultWindowMs;

  uint64_t FirstMs() const { return end_ms >= span_ms ? end_ms - span_ms : 0; }
  // The first time after the window, for the half-open ranges of the ring's searches.
  uint64_t PastEndMs() const { return end_ms + 1; }
  bool Contains(uint64_t time_ms) const { return time_ms >= FirstMs() && time_ms <= end_ms; }
};

struct Column {
  bool has_samples = false;  // valid ones
  int32_t min = 0;
  int32_t max = 0;
  int32_t first = 0;
  int32_t last = 0;
  // An invalid sample lies between this column's first valid sample and the valid one before it:
  // the trace breaks there.
  bool break_before = false;
};

// One trace: an axis (0-5) and the quantity shown.
struct TraceKey {
  int axis;
  Quantity quantity;
};

// Columns of `width` pixels over [end_ms - span_ms, end_ms); column c covers
// [start + c * span / width, start + (c + 1) * span / width). The samples of `axis` and
// `quantity` found there are folded in; a column without one has has_samples false. Invalid
// samples are left out and mark the break. The outcome is the samples' own, but a column folds
// the ring's buckets where whole ones fit in it and the samples only at its ends, where no bucket
// fits: the work follows the columns, not the samples.
std::vector<Column> ReduceToColumns(const SampleRing& ring, int axis, Quantity quantity,
                                    uint64_t end_ms, uint32_t span_ms, int width);
// The columns of `window`, its last millisecond in the last column.
std::vector<Column> ReduceToColumns(const SampleRing& ring, int axis, Quantity quantity,
                                    const TimeWindow& window, int width);
// The same for several traces at once (a trace of no axis gets empty columns), which share the
// search for the buckets and samples of each column.
std::vector<std::vector<Column>> ReduceToColumns(const SampleRing& ring,
                                                 const std::vector<TraceKey>& traces,
                                                 uint64_t end_ms, uint32_t span_ms, int width);
std::vector<std::vector<Column>> ReduceToColumns(const SampleRing& ring,
                                                 const std::vector<TraceKey>& traces,
                                                 const TimeWindow& window, int width);

}  // namespace scope
