// Waiting for a drive axis to get where it was sent: polls the status word (with the velocity of
// the same cycle) on the program's clock (Sleep/timeGetTime), so that the same wait runs in
// virtual time in the tests. Ends on the goal, on a fault, on a homing error or an interrupted
// homing, when the axis leaves operation enabled, at the time-out, or on a stop request.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "cli/drive_io/exit_status.h"
#include "drive/six_axis_drive.h"

namespace vexo_cli {

enum class WaitGoal {
  kTargetReached,      // profile position: status bit 10
  kVelocityReached,    // profile velocity: status bit 10
  kHomingAttained,     // homing: bits 12 and 10; bit 13 is a homing error
  kOperationEnabled,   // servo on
  kOperationDisabled,  // servo off: any state but operation enabled
  kStandstill,         // halt: velocity actual 0, still in operation enabled
  kQuickStopped,       // quick stop: velocity actual 0 in the end state that 0x605A names
};

struct WaitProgress {
  uint32_t elapsed_ms;
  std::optional<int32_t> position;  // feedback position
  std::optional<int32_t> velocity;  // feedback velocity
};

struct WaitOptions {
  WaitGoal goal = WaitGoal::kTargetReached;
  uint32_t timeout_ms = 0;
  // The value the demand must show as well (position demand of an absolute move, velocity demand
  // of a velocity move): a target-reached bit left from before the new target does not count.
  std::optional<int32_t> target_value;
  // kQuickStopped: switch on disabled (0x605A 1-4) or quick stop active (5-8).
  cia402::PowerState end_state = cia402::PowerState::kSwitchOnDisabled;
  // Called about every 100 ms with the feedback values (read only when there is a callback).
  std::function<void(const WaitProgress&)> progress;
};

struct WaitResult {
  ExitStatus status = ExitStatus::kSuccess;
  std::string outcome;  // "target reached", "fault", "homing error", "time-out", ...
  std::string message;  // for a failure: what a person reads on standard error
  uint16_t status_word = 0;
  uint32_t elapsed_ms = 0;
};

WaitResult WaitForAxis(const SixAxisDrive& drive, int32_t axis, const WaitOptions& options);

}  // namespace vexo_cli
