// Helpers shared by the source files of SixAxisDrive; not part of its interface.
#pragma once

#include <cstdint>

#include "cia402/cia402.h"
#include "sdk/sdk_network.h"

namespace drive_internal {

using sdk::kNetwork;

inline void Report(int32_t* err, int32_t code) {
  if (err != nullptr) *err = code;
}

// Axis numbers 1-6 at the interface become indexes 0-5. Computed without overflow, so any number a
// caller passes yields some index, which the record accessors then test.
inline int32_t AxisIndexOf(int32_t axis) {
  return static_cast<int32_t>(static_cast<uint32_t>(axis) - 1u);
}

using cia402::AxisObject;

}  // namespace drive_internal
