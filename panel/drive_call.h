// What the status refresh and the command handlers share when they address a drive axis.
#pragma once

#include <cstdint>

#include "drive/failure_text.h"
#include "drive/six_axis_drive.h"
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
inline CString DriveFailureBoxText(const char* operation, int32_t ErrCode) {
  return CString(::DriveFailureText(operation, ErrCode).c_str());
}

// A drive operation together with the name that its failure text shows. Both come from the one
// member name written in DRIVE_OPERATION(SetSpeedEnv), so no text can name another operation than
// the one whose failure it reports.
template <auto Member>
struct DriveOperation {
  const char* name;
};

#define DRIVE_OPERATION(member) (::panel_detail::DriveOperation<&SixAxisDrive::member>{#member})

// Calls the operation for the selected drive axis as (d, args..., ErrCode); true on success.
template <auto Member, typename... Args>
bool CallDriveOperation(const SixAxisDrive& drive, DriveOperation<Member> /*operation*/,
                        const AxisTarget& axis, int32_t* ErrCode, Args... args) {
  return CallDrive(axis, ErrCode, [&](int32_t d) { return (drive.*Member)(d, args..., ErrCode); });
}

// The same, and a failure is shown to the operator in the operation's own words, in a modal box
// that the caller waits for.
template <auto Member, typename... Args>
bool RunDriveOperation(const SixAxisDrive& drive, DriveOperation<Member> operation,
                       const AxisTarget& axis, int32_t* ErrCode, Args... args) {
  if (CallDriveOperation(drive, operation, axis, ErrCode, args...)) return true;
  AfxMessageBox(DriveFailureBoxText(operation.name, *ErrCode), MB_OK, 0);
  return false;
}

}  // namespace panel_detail
