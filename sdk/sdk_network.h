// The facts of the controller's SDK that every caller shares: the one network the program talks
// to, the AL state it brings the network to, how many axes the motion layer's list is read into,
// and where the product code sits in a slave's product record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sdk {

// Every call that takes a network passes network 0.
inline constexpr int32_t kNetwork = 0;
// ecNet_SetAlState's Operational state.
inline constexpr int32_t kAlStateOperational = 8;
// The buffer ecmGn_GetAxisList fills: one byte per axis number, this many at most.
inline constexpr int32_t kAxisListCapacity = 64;

// ecSlv_GetProdInfo_A's record: vendor id, product code, revision and serial number, each a
// little-endian 32-bit word.
inline constexpr std::size_t kProductRecordSize = 16;

constexpr uint32_t ProductCodeOf(const uint8_t (&record)[kProductRecordSize]) {
  constexpr std::size_t kProductCodeOffset = 4;
  uint32_t code = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    code |= static_cast<uint32_t>(record[kProductCodeOffset + i]) << (8 * i);
  }
  return code;
}

}  // namespace sdk
