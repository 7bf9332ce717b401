#include "panel/scope/scope_ring.h"

#include <stdexcept>

namespace scope {

SampleRing::SampleRing(std::size_t capacity) : samples_(capacity) {
  if (capacity == 0) throw std::invalid_argument("a sample ring needs room for one sample");
}

bool SampleRing::Push(const Sample& sample) {
  if (size_ > 0 && sample.time_ms < Newest().time_ms) return false;
  if (size_ < samples_.size()) {
    samples_[(first_ + size_) % samples_.size()] = sample;
    ++size_;
  } else {
    samples_[first_] = sample;
    first_ = (first_ + 1) % samples_.size();
  }
  return true;
}

void SampleRing::Clear() {
  first_ = 0;
  size_ = 0;
}

const Sample& SampleRing::At(std::size_t i) const {
  if (i >= size_) throw std::out_of_range("no such sample in the ring");
  return samples_[(first_ + i) % samples_.size()];
}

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
