// Byte-wise, little-endian access to fields of a process image that another thread exchanges
// cyclically. Every byte goes through a relaxed atomic, so the program and the bus may touch the
// same buffer without undefined behaviour; a multi-byte field can still be seen half-updated for
// one cycle, exactly as on a real bus.
#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace pdo {

inline uint8_t LoadByte(const uint8_t* p) {
  return std::atomic_ref<uint8_t>(*const_cast<uint8_t*>(p)).load(std::memory_order_relaxed);
}

inline void StoreByte(uint8_t* p, uint8_t v) {
  std::atomic_ref<uint8_t>(*p).store(v, std::memory_order_relaxed);
}

template <std::integral T>
T Load(const uint8_t* base, std::size_t offset) {
  using U = std::make_unsigned_t<T>;
  U value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    value = static_cast<U>(value | (static_cast<U>(LoadByte(base + offset + i)) << (8 * i)));
  }
  return static_cast<T>(value);
}

template <std::integral T>
void Store(uint8_t* base, std::size_t offset, T value) {
  using U = std::make_unsigned_t<T>;
  const U bits = static_cast<U>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    StoreByte(base + offset + i, static_cast<uint8_t>(bits >> (8 * i)));
  }
}

// Copies n bytes between a shared buffer and private memory, byte by byte.
inline void CopyOut(const uint8_t* shared, uint8_t* to, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) to[i] = LoadByte(shared + i);
}
inline void CopyIn(uint8_t* shared, const uint8_t* from, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) StoreByte(shared + i, from[i]);
}

}  // namespace pdo
