// How a panel axis number picked in the axis list addresses an axis: the one rule that the status
// refresh and every command handler apply.
#pragma once

#include <cstdint>

// What GetSelectedAxis returns while the axis list has no selected item (for instance when the
// SDK reported no axes and no drive was found). Item texts are decimal numbers of unsigned bytes or
// small drive numbers, so no item ever reads back as a negative number; the refresh and the
// handlers treat this value as "nothing to do".
inline constexpr int32_t kNoAxisSelected = -1;

// Reported by a handler, in place of calling the drive, for a drive index outside 1-6 while the
// drive is present (SDK axes 1 and 9 make S = 2, and item "09" would address drive axis 7). It is
// the panel's own code: no drive or SDK operation ever reports it.
inline constexpr int32_t ErrInvalidDriveAxis = -700050;

enum class AxisKind {
  kNone,          // nothing selected: no operation, no message, no field written
  kSdk,           // an axis of the SDK's motion layer, number n
  kDrive,         // drive axis d of the six-axis drive (or of an absent drive: its operations fail)
  kInvalidDrive,  // beyond the present drive's six axes: never reaches a drive operation
};

struct AxisTarget {
  AxisKind kind;
  int32_t n;  // the panel axis number
  int32_t d;  // the drive axis index, n - S, for kDrive and kInvalidDrive; else 0
};

// n: the panel axis number; axis_count: all panel axes (SDK and drive); drive_axis_count: 6 with
// the drive present, else 0. With S = axis_count - drive_axis_count, a number greater than S
// (signed comparison) is drive axis n - S, any other number is SDK axis n.
AxisTarget ResolveAxis(int32_t n, int32_t axis_count, int32_t drive_axis_count);
