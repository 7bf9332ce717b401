#include "panel/axis_addressing.h"

#include "cia402/cia402.h"

AxisTarget ResolveAxis(int32_t n, int32_t axis_count, int32_t drive_axis_count) {
  if (n == kNoAxisSelected) return {AxisKind::kNone, n, 0};
  const int32_t sdk_axis_count = axis_count - drive_axis_count;
  if (n <= sdk_axis_count) return {AxisKind::kSdk, n, 0};
  const int32_t d = n - sdk_axis_count;
  // Without a drive every drive operation fails at once whatever d is, so d passes through; with
  // the drive present only its own six axes may reach it, since the operations do not check.
  const bool drive_present = drive_axis_count > 0;
  if (drive_present && (d < 1 || d > cia402::kAxisCount)) return {AxisKind::kInvalidDrive, n, d};
  return {AxisKind::kDrive, n, d};
}
