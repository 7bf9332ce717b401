// The scope's memory: one sample of every drive axis per sampling tick (feedback position and
// feedback velocity from the process image, with the tick's time), kept for the last 120 s.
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
  // i = 0 is the oldest kept.
  const Sample& At(std::size_t i) const;
  const Sample& Newest() const { return At(size_ - 1); }
  // The index of the first sample at or after `time_ms` (Size() when none).
  std::size_t LowerBound(uint64_t time_ms) const;

 private:
  std::vector<Sample> samples_;
  std::size_t first_ = 0;
  std::size_t size_ = 0;
};

}  // namespace scope
