// The scope's memory: one sample of every drive axis per sampling tick (feedback position and
// feedback velocity from the process image, with the tick's time), kept for the last 120 s; and,
// kept up as the samples arrive, the least, greatest, first and last value of every trace over
// buckets of a few fixed lengths, so that a frame over a long time window folds buckets into its
// pixel columns instead of walking every sample.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cia402/cia402.h"

namespace scope {

inline constexpr int kAxes = cia402::kAxisCount;
inline constexpr uint32_t kSamplePeriodMs = 10;
inline constexpr uint32_t kHistoryMs = 120'000;
inline constexpr std::size_t kCapacity = kHistoryMs / kSamplePeriodMs;

struct Sample {
  uint64_t time_ms = 0;  // on the program's clock, never wrapping
  // False where nothing could be read (a missed deadline, no image, the drive not in
  // Operational): the values mean nothing and the traces break there.
  bool valid = true;
  std::array<int32_t, kAxes> position{};  // counts
  std::array<int32_t, kAxes> velocity{};  // counts/s
};

enum class Quantity { kPosition, kVelocity };

inline int32_t ValueOf(const Sample& sample, int axis, Quantity quantity) {
  const auto index = static_cast<std::size_t>(axis);
  return quantity == Quantity::kPosition ? sample.position[index] : sample.velocity[index];
}

// One trace's values over a bucket of time.
struct Extent {
  bool has = false;  // a valid sample fell in the bucket
  int32_t min = 0;
  int32_t max = 0;
  int32_t first = 0;
  int32_t last = 0;
};

// The samples of one bucket [start_ms, start_ms + length) of every trace.
struct Bucket {
  uint64_t start_ms = 0;
  bool invalid_before = false;              // an invalid sample came before the first valid one
  bool invalid_after = false;               // an invalid sample came after the last valid one
  std::array<Extent, 2 * kAxes> extents{};  // positions of axes 1-6, then their velocities

  const Extent& Of(int axis, Quantity quantity) const { return extents[Slot(axis, quantity)]; }
  Extent& Of(int axis, Quantity quantity) { return extents[Slot(axis, quantity)]; }
  static std::size_t Slot(int axis, Quantity quantity) {
    return static_cast<std::size_t>(axis + (quantity == Quantity::kPosition ? 0 : kAxes));
  }
};

// The bucket lengths kept, shortest first.
inline constexpr std::array<uint32_t, 3> kBucketMs = {40, 160, 640};

// A ring of samples in time order; the oldest goes when a new one finds it full. Times must not go
// back: a sample older than the newest is refused.
class SampleRing {
 public:
  explicit SampleRing(std::size_t capacity = kCapacity);

  bool Push(const Sample& sample);
  void Clear();

  std::size_t Size() const { return size_; }
  std::size_t Capacity() const { return samples_.size(); }
  bool Empty() const { return size_ == 0; }
  // i = 0 is the oldest kept. Inline, and a wrap without a division: a frame reads thousands.
  const Sample& At(std::size_t i) const {
    if (i >= size_) ThrowNoSuch("no such sample in the ring");
    const std::size_t at = first_ + i;
    return samples_[at < samples_.size() ? at : at - samples_.size()];
  }
  const Sample& Newest() const { return At(size_ - 1); }
  // The index of the first sample at or after `time_ms` (Size() when none).
  std::size_t LowerBound(uint64_t time_ms) const;

  // The buckets of kBucketMs[level] over the samples kept (the oldest may hold some that are
  // gone), oldest first, and the index of the first that starts at or after `time_ms`.
  std::size_t BucketCount(int level) const;
  const Bucket& BucketAt(int level, std::size_t i) const {
    const Level& l = levels_.at(static_cast<std::size_t>(level));
    if (i >= l.size) ThrowNoSuch("no such bucket");
    const std::size_t at = l.first + i;
    return l.buckets[at < l.buckets.size() ? at : at - l.buckets.size()];
  }
  std::size_t BucketLowerBound(int level, uint64_t time_ms) const;

 private:
  struct Level {
    std::vector<Bucket> buckets;
    std::size_t first = 0;
    std::size_t size = 0;
  };
  void AddToLevel(std::size_t level, const Sample& sample);
  [[noreturn]] static void ThrowNoSuch(const char* what);

  std::vector<Sample> samples_;
  std::size_t first_ = 0;
  std::size_t size_ = 0;
  std::array<Level, kBucketMs.size()> levels_;
};

}  // namespace scope
