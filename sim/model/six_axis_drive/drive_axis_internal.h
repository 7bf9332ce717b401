// What the source files of DriveAxis share; not part of its interface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zsim::drive_axis_internal {

// 0x6065 at all ones switches the following check off.
inline constexpr uint32_t kWindowOff = 0xFFFFFFFF;

// Rounds half away from zero, saturating; cheaper than lround, which is a library call.
inline int32_t ClampToInt32(double value) {
  if (!(value > -2147483648.0)) return std::numeric_limits<int32_t>::min();
  if (!(value < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  const double rounded = value >= 0 ? value + 0.5 : value - 0.5;
  return static_cast<int32_t>(static_cast<int64_t>(rounded));
}

inline int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace zsim::drive_axis_internal
