/*
 * Keeps samples in a circular array and, beside it, one ring of buckets for each length in
 * kBucketMs. Push feeds both from the same sample and Clear empties both, so they stay in step.
 * The binary searches rely on Push refusing times that go back.
 */
#include "panel/scope/scope_ring.h"

#include <algorithm>
#include <stdexcept>

namespace scope {

SampleRing::SampleRing(std::size_t capacity) : samples_(capacity) {
  if (capacity == 0) throw std::invalid_argument("a sample ring needs room for one sample");
  // The default 12,000 samples span 120,000 ms, which gives 3002, 752 and 189 buckets.
  for (std::size_t level = 0; level < levels_.size(); ++level) {
    // Room for the span of the samples, and for the buckets it starts and ends in.
    levels_[level].buckets.resize(capacity * kSamplePeriodMs / kBucketMs[level] + 2);
  }
}

bool SampleRing::Push(const Sample& sample) {
  // Refused before anything is stored, so samples and buckets cannot disagree; an equal time is
  // accepted.
  if (size_ > 0 && sample.time_ms < Newest().time_ms) return false;
  for (std::size_t level = 0; level < levels_.size(); ++level) AddToLevel(level, sample);
  if (size_ < samples_.size()) {
    samples_[(first_ + size_) % samples_.size()] = sample;
    ++size_;
  } else {
    samples_[first_] = sample;
    first_ = (first_ + 1) % samples_.size();
  }
  return true;
}

// Only indexes are reset, since AddToLevel blanks a bucket before reusing it. With size_ at 0,
// Push then takes any time, even an earlier one.
void SampleRing::Clear() {
  first_ = 0;
  size_ = 0;
  for (Level& level : levels_) {
    level.first = 0;
    level.size = 0;
  }
}

void SampleRing::AddToLevel(std::size_t index, const Sample& sample) {
  Level& level = levels_[index];
  // In the 160 ms level, a time of 1234 falls in the bucket starting at 1120.
  const uint64_t start = sample.time_ms - sample.time_ms % kBucketMs[index];
  const std::size_t capacity = level.buckets.size();
  Bucket* bucket =
      level.size > 0 ? &level.buckets[(level.first + level.size - 1) % capacity] : nullptr;
  // Times never go back, so only the newest bucket can match. A pause adds no empty buckets:
  // neighbours in the ring may lie far apart in time.
  if (bucket == nullptr || bucket->start_ms != start) {
    if (level.size < capacity) {
      ++level.size;
    } else {
      level.first = (level.first + 1) % capacity;
    }
    bucket = &level.buckets[(level.first + level.size - 1) % capacity];
    *bucket = Bucket{};
    bucket->start_ms = start;
  }
  if (!sample.valid) {
    // A valid sample fills every extent, so the first one speaks for all.
    if (bucket->extents[0].has) {
      bucket->invalid_after = true;
    } else {
      bucket->invalid_before = true;
    }
    return;
  }
  bucket->invalid_after = false;
  for (int axis = 0; axis < kAxes; ++axis) {
    for (const Quantity quantity : {Quantity::kPosition, Quantity::kVelocity}) {
      Extent& extent = bucket->Of(axis, quantity);
      const int32_t value = ValueOf(sample, axis, quantity);
      if (!extent.has) {
        extent = Extent{true, value, value, value, value};
      } else {
        extent.min = std::min(extent.min, value);
        extent.max = std::max(extent.max, value);
        extent.last = value;
      }
    }
  }
}

std::size_t SampleRing::BucketCount(int level) const {
  return levels_.at(static_cast<std::size_t>(level)).size;
}

// A bucket that starts before time_ms is passed over even if it reaches past it: with starts 0,
// 40, 80 and 120, a time of 100 gives index 3.
std::size_t SampleRing::BucketLowerBound(int level, uint64_t time_ms) const {
  std::size_t low = 0;
  std::size_t high = BucketCount(level);
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (BucketAt(level, mid).start_ms < time_ms) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

void SampleRing::ThrowNoSuch(const char* what) {
  throw std::out_of_range(what);
}

// Among samples with equal times, the search ends on the oldest.
std::size_t SampleRing::LowerBound(uint64_t time_ms) const {
  std::size_t low = 0;
  std::size_t high = size_;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (At(mid).time_ms < time_ms) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

}  // namespace scope
