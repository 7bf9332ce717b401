// A ring of the latest items, each numbered in the order it came, from which several readers copy
// what is new to them, each by a cursor of its own, without taking anything from the others. A
// reader that falls further behind than the ring holds learns how many it lost.
// Not locked: its owner locks around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace drive {

template <typename T>
class SequencedRing {
 public:
  explicit SequencedRing(std::size_t capacity) : items_(capacity) {
    if (capacity == 0) throw std::invalid_argument("a ring needs room for one item");
  }

  void Push(const T& item) {
    items_[static_cast<std::size_t>(next_ % items_.size())] = item;
    ++next_;
  }

  // The number the next item pushed will get; items 0 to NextNumber() - 1 came so far.
  uint64_t NextNumber() const { return next_; }
  uint64_t OldestNumber() const { return next_ > items_.size() ? next_ - items_.size() : 0; }
  bool Empty() const { return next_ == 0; }
  const T& Newest() const { return items_[static_cast<std::size_t>((next_ - 1) % items_.size())]; }

  // Appends the items numbered `cursor` onward to `out` and moves the cursor past them; returns
  // how many of the items it asked for were already overwritten.
  uint64_t CopyFrom(uint64_t& cursor, std::vector<T>& out) const {
    uint64_t lost = 0;
    if (cursor < OldestNumber()) {
      lost = OldestNumber() - cursor;
      cursor = OldestNumber();
    }
    for (; cursor < next_; ++cursor) {
      out.push_back(items_[static_cast<std::size_t>(cursor % items_.size())]);
    }
    return lost;
  }

 private:
  std::vector<T> items_;
  uint64_t next_ = 0;
};

}  // namespace drive
