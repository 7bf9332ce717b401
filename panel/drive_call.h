// What the status refresh and the command handlers share when they address a drive axis.
#pragma once

#include <cstdint>

#include "panel/axis_addressing.h"
#include "platform/afx/afxwin.h"

namespace panel_detail {

// The dialog's refresh timer: id 0, every 100 ms, started and stopped only by the servo check box.
inline constexpr UINT_PTR kRefreshTimerId = 0;
inline constexpr UINT kRefreshPeriodMs = 100;

inline bool IsDriveAxis(const AxisTarget& axis) {
  return axis.kind == AxisKind::kDrive || axis.kind == AxisKind::kInvalidDrive;
}

// Calls a drive operation for the selected drive axis with its index d. A drive index beyond the
// present drive's six axes never reaches the drive: the operation counts as failed with
// ErrInvalidDriveAxis.
template <typename Operation>
bool CallDrive(const AxisTarget& axis, int32_t* ErrCode, Operation operation) {
  if (axis.kind == AxisKind::kInvalidDrive) {
    *ErrCode = ErrInvalidDriveAxis;
    return false;
  }
  return operation(axis.d) != 0;
}

// "<operation> function fail!, ec = <code>", the form of every drive operation's failure text.
inline CString DriveFailureText(const char* operation, int32_t ErrCode) {
  CString ErrString;
  ErrString.Format("%s function fail!, ec = %d", operation, static_cast<int>(ErrCode));
  return ErrString;
}

}  // namespace panel_detail
