// A process image shared between the program's threads, which read and write its fields in place
// byte by byte (pdo::Load, pdo::Store), and the bus, which copies the whole image once per cycle.
//
// The bus copies whole aligned 64-bit words through relaxed atomics: about as cheap as memcpy, and
// atomic on both sides, so ThreadSanitizer sees no race. (Mixing access widths on the same bytes
// lies outside the letter of the C++ memory model; on every compiler and processor we build for, an
// aligned word access is single-copy atomic and a byte access inside it sees either the old or the
// new byte.) A field wider than a byte can still be seen half-updated for one cycle, exactly as on
// a real bus.
//
// Each write of the whole image is counted before and after, so that the count is odd while a
// write is under way: a reader that finds the same even count before and after its copy knows the
// copy whole, however long the bus's thread was held in the middle of a write. Comparing two
// copies cannot see that case; the count is what the controller library offers a reader for it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zsim {

class SharedImage {
 public:
  explicit SharedImage(std::size_t size) : size_(size), words_((size + 7) / 8) {}

  // Null for an image of no bytes. Stable for the image's life.
  uint8_t* data() { return size_ == 0 ? nullptr : reinterpret_cast<uint8_t*>(words_.data()); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Copies the image into private memory of size() bytes.
  void CopyTo(uint8_t* to) const {
    const std::size_t full = size_ / 8;
    for (std::size_t i = 0; i < full; ++i) {
      const uint64_t word = Load(i);
      std::memcpy(to + 8 * i, &word, 8);
    }
    if (const std::size_t tail = size_ % 8; tail != 0) {
      const uint64_t word = Load(full);
      std::memcpy(to + 8 * full, &word, tail);
    }
  }

  // Writes of the image through CopyFrom, twice each: odd while one is under way.
  const uint32_t* write_count() const { return &write_count_; }

  // Replaces the image with size() bytes of private memory. The padding after the last byte
  // belongs to nobody else, so the last word is written whole. One writer at a time.
  void CopyFrom(const uint8_t* from) {
    std::atomic_ref<uint32_t> count(write_count_);
    const uint32_t before = count.load(std::memory_order_relaxed);
    count.store(before + 1, std::memory_order_relaxed);
    // Each word stored with release: a reader that reads (with acquire) any byte of this write
    // also sees the odd count stored before it.
    const std::size_t full = size_ / 8;
    for (std::size_t i = 0; i < full; ++i) {
      uint64_t word;
      std::memcpy(&word, from + 8 * i, 8);
      Store(i, word, std::memory_order_release);
    }
    if (const std::size_t tail = size_ % 8; tail != 0) {
      uint64_t word = 0;
      std::memcpy(&word, from + 8 * full, tail);
      Store(full, word, std::memory_order_release);
    }
    count.store(before + 2, std::memory_order_release);
  }

 private:
  uint64_t Load(std::size_t i) const {
    return std::atomic_ref<uint64_t>(const_cast<uint64_t&>(words_[i]))
        .load(std::memory_order_relaxed);
  }
  void Store(std::size_t i, uint64_t word, std::memory_order order = std::memory_order_relaxed) {
    std::atomic_ref<uint64_t>(words_[i]).store(word, order);
  }

  std::size_t size_;
  std::vector<uint64_t> words_;
  alignas(4) uint32_t write_count_ = 0;
};

}  // namespace zsim
