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

// The first index in [from, end) whose key is at or after `time_ms`, searched outward from `from`
// (the searches of one frame move forward through time, so each starts where the last ended and
// costs the logarithm of how far it moves).
template <typename StartOf>
std::size_t SeekForward(std::size_t from, std::size_t end, uint64_t time_ms, StartOf start_of) {
  std::size_t step = 1;
  std::size_t low = from;
  std::size_t high = from;
  while (high < end && start_of(high) < time_ms) {
    low = high + 1;
    high = std::min(end, high + step);
    step *= 2;
  }
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (start_of(mid) < time_ms) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

// Folds a trace's values of [from_ms, to_ms) into one column, in time order: whole buckets of the
// longest length that fit, and shorter ones or the samples themselves only for the few pieces at
// the ends that no longer bucket covers. A column's work is bounded by its length over the longest
// bucket plus a few items per level, however many samples it holds.
// The work of finding the buckets and samples is shared by all the traces folded at once.
class ColumnFolder {
 public:
  ColumnFolder(const SampleRing& ring, const std::vector<TraceKey>& traces)
      : ring_(ring),
        traces_(traces),
        broken_(traces.size(), 0),
        // A bucket that starts at or before the oldest sample kept may still hold values of
        // samples gone from the ring: those times are folded from the samples.
        buckets_from_ms_(ring.Empty() ? 0 : ring.At(0).time_ms + 1) {}

  // Folds [from_ms, to_ms) into columns[t][c] of every trace t.
  void FoldSpan(std::vector<std::vector<Column>>& columns, std::size_t c, uint64_t from_ms,
                uint64_t to_ms) {
    columns_ = &columns;
    column_ = c;
    FoldLevel(static_cast<int>(kBucketMs.size()) - 1, from_ms, to_ms);
  }

 private:
  void FoldLevel(int level, uint64_t from_ms, uint64_t to_ms) {
    if (from_ms >= to_ms) return;
    if (level < 0) {
      FoldSamples(from_ms, to_ms);
      return;
    }
    const uint64_t length = kBucketMs[static_cast<std::size_t>(level)];
    const uint64_t whole_from =
        (std::max(from_ms, buckets_from_ms_) + length - 1) / length * length;
    const uint64_t whole_to = to_ms / length * length;
    if (whole_from >= whole_to) {
      FoldLevel(level - 1, from_ms, to_ms);
      return;
    }
    FoldLevel(level - 1, from_ms, whole_from);
    FoldBuckets(level, whole_from, whole_to);
    FoldLevel(level - 1, whole_to, to_ms);
  }

  Column& ColumnOf(std::size_t trace) { return (*columns_)[trace][column_]; }

  void FoldBuckets(int level, uint64_t from_ms, uint64_t to_ms) {
    const auto index = static_cast<std::size_t>(level);
    const std::size_t count = ring_.BucketCount(level);
    std::size_t i = SeekForward(bucket_cursor_[index], count, from_ms,
                                [&](std::size_t b) { return ring_.BucketAt(level, b).start_ms; });
    for (; i < count; ++i) {
      const Bucket& bucket = ring_.BucketAt(level, i);
      if (bucket.start_ms >= to_ms) break;
      for (std::size_t t = 0; t < traces_.size(); ++t) {
        bool broken = broken_[t] != 0 || bucket.invalid_before;
        const Extent& values = bucket.Of(traces_[t].axis, traces_[t].quantity);
        if (values.has) Fold(ColumnOf(t), broken, values);
        broken_[t] = broken || bucket.invalid_after ? 1 : 0;
      }
    }
    bucket_cursor_[index] = i;
  }

  void FoldSamples(uint64_t from_ms, uint64_t to_ms) {
    std::size_t i = SeekForward(sample_cursor_, ring_.Size(), from_ms,
                                [&](std::size_t s) { return ring_.At(s).time_ms; });
    for (; i < ring_.Size(); ++i) {
      const Sample& sample = ring_.At(i);
      if (sample.time_ms >= to_ms) break;
      for (std::size_t t = 0; t < traces_.size(); ++t) {
        if (!sample.valid) {
          broken_[t] = 1;
          continue;
        }
        const int32_t value = ValueOf(sample, traces_[t].axis, traces_[t].quantity);
        bool broken = broken_[t] != 0;
        Fold(ColumnOf(t), broken, Extent{true, value, value, value, value});
        broken_[t] = broken ? 1 : 0;
      }
    }
    sample_cursor_ = i;
  }

  const SampleRing& ring_;
  const std::vector<TraceKey>& traces_;
  std::vector<char> broken_;  // of each trace: an invalid value since its last valid one
  uint64_t buckets_from_ms_;
  std::vector<std::vector<Column>>* columns_ = nullptr;
  std::size_t column_ = 0;
  std::size_t sample_cursor_ = 0;
  std::array<std::size_t, kBucketMs.size()> bucket_cursor_{};
};

}  // namespace

std::vector<std::vector<Column>> ReduceToColumns(const SampleRing& ring,
                                                 const std::vector<TraceKey>& traces,
                                                 uint64_t end_ms, uint32_t span_ms, int width) {
  std::vector<std::vector<Column>> columns(
      traces.size(), std::vector<Column>(static_cast<std::size_t>(std::max(width, 0))));
  if (width <= 0 || span_ms == 0) return columns;
  std::vector<TraceKey> valid;
  std::vector<std::size_t> slots;
  for (std::size_t t = 0; t < traces.size(); ++t) {
    if (traces[t].axis >= 0 && traces[t].axis < kAxes) {
      valid.push_back(traces[t]);
      slots.push_back(t);
    }
  }
  std::vector<std::vector<Column>> folded(valid.size(),
                                          std::vector<Column>(static_cast<std::size_t>(width)));
  const uint64_t start_ms = end_ms >= span_ms ? end_ms - span_ms : 0;
  const auto w = static_cast<uint64_t>(width);
  // Column c holds the times t with c <= (t - start) * width / span < c + 1.
  const auto column_start = [&](uint64_t c) { return start_ms + (c * span_ms + w - 1) / w; };
  ColumnFolder folder(ring, valid);
  for (uint64_t c = 0; c < w; ++c) {
    folder.FoldSpan(folded, static_cast<std::size_t>(c), column_start(c),
                    std::min(column_start(c + 1), end_ms));
  }
  for (std::size_t i = 0; i < slots.size(); ++i) columns[slots[i]] = std::move(folded[i]);
  return columns;
}

std::vector<Column> ReduceToColumns(const SampleRing& ring, int axis, Quantity quantity,
                                    uint64_t end_ms, uint32_t span_ms, int width) {
  return std::move(ReduceToColumns(ring, {TraceKey{axis, quantity}}, end_ms, span_ms, width)[0]);
}

std::vector<std::vector<Column>> ReduceToColumns(const SampleRing& ring,
                                                 const std::vector<TraceKey>& traces,
                                                 const TimeWindow& window, int width) {
  // The window holds span_ms + 1 milliseconds; the columns keep that length where the window is
  // cut at time 0, so that its pixels stay where a whole window's are.
  return ReduceToColumns(ring, traces, window.PastEndMs(), window.span_ms + 1, width);
}

std::vector<Column> ReduceToColumns(const SampleRing& ring, int axis, Quantity quantity,
                                    const TimeWindow& window, int width) {
  return std::move(ReduceToColumns(ring, {TraceKey{axis, quantity}}, window, width)[0]);
}

}  // namespace scope
