/*
 * Polls one axis until its goal is met or something rules the goal out, and turns either into a
 * WaitResult. Each look of WaitForAxis reads the status through ReadStatus, then tests for
 * failures, the goal, the time-out and a stop request, in that order, and the first that applies
 * ends the wait. The order matters: a faulted or disabled axis can still show the bits or the zero
 * velocity of a goal. What must outlast a look, the next progress time and whether homing was seen
 * under way, is kept outside the lambda.
 */
#include "cli/drive_io/motion_wait.h"

#include "cia402/cia402.h"
#include "cli/drive_io/axis_reading.h"
#include "cli/drive_io/axis_ref.h"
#include "cli/drive_io/error_text.h"
#include "cli/drive_io/object_access.h"
#include "cli/drive_io/poll.h"
#include "cli/drive_io/stop_request.h"
#include "platform/winapi/clock.h"
#include "sdk/ecat_sdk.h"

namespace vexo_cli {
namespace {

constexpr DWORD kPollMillis = 5;
constexpr uint32_t kProgressMillis = 100;
// A drive shows "homing interrupted or not started" (bit 10 without bit 12) also in the cycles
// before it takes the start; seen this long after the start, or after homing was seen under way,
// it means homing has stopped.
constexpr uint32_t kHomingStartMillis = 100;

const char* GoalText(WaitGoal goal) {
  switch (goal) {
    case WaitGoal::kTargetReached:
      return "target reached";
    case WaitGoal::kVelocityReached:
      return "velocity reached";
    case WaitGoal::kHomingAttained:
      return "homing attained";
    case WaitGoal::kOperationEnabled:
      return "operation enabled";
    case WaitGoal::kOperationDisabled:
      return "operation disabled";
    case WaitGoal::kStandstill:
      return "standstill";
    case WaitGoal::kQuickStopped:
      return "quick stop ended";
  }
  return "";
}

// Judges one cycle's values alone. A target value in the options is not looked at here;
// WaitForAxis compares it with the demand once this returns true.
bool GoalReached(const WaitOptions& options, uint16_t status, int32_t velocity) {
  const WaitGoal goal = options.goal;
  const bool enabled = cia402::DecodePowerState(status) == cia402::PowerState::kOperationEnabled;
  switch (goal) {
    case WaitGoal::kTargetReached:
    case WaitGoal::kVelocityReached:
      return (status & cia402::sw::kTargetReached) != 0;
    case WaitGoal::kHomingAttained:
      // Both bits are needed: bit 10 alone also shows when homing has stopped short or has not
      // started.
      return (status & cia402::sw::kOperationSpecific12) != 0 &&
             (status & cia402::sw::kTargetReached) != 0;
    case WaitGoal::kOperationEnabled:
      return enabled;
    case WaitGoal::kOperationDisabled:
      return !enabled;
    case WaitGoal::kStandstill:
      return velocity == 0;
    case WaitGoal::kQuickStopped:
      // Zero velocity alone would also fit an axis that is still enabled and was already at rest,
      // so the end state must have been entered too.
      return velocity == 0 && cia402::DecodePowerState(status) == options.end_state;
  }
  return false;
}

// The goals that need the axis in operation enabled all along.
bool IsMotion(WaitGoal goal) {
  // A halt leaves the axis enabled, so standstill belongs here; a quick stop leaves operation
  // enabled on its way to the goal, so kQuickStopped does not.
  return goal == WaitGoal::kTargetReached || goal == WaitGoal::kVelocityReached ||
         goal == WaitGoal::kHomingAttained || goal == WaitGoal::kStandstill;
}

// True for bit 10 with bits 12 and 13 both clear. For example 0x0437 counts as stopped, while
// 0x0037 (bit 10 clear), 0x1437 (attained) and 0x2437 (error) do not.
bool HomingStopped(uint16_t status) {
  return (status & cia402::sw::kTargetReached) != 0 &&
         (status & (cia402::sw::kOperationSpecific12 | cia402::sw::kOperationSpecific13)) == 0;
}

// The status word and the velocity actual of one cycle: from the input image, or (without one)
// the panel's status read and the velocity by SDO.
bool ReadStatus(const SixAxisDrive& drive, int32_t axis, bool need_velocity, uint16_t& status,
                int32_t& velocity, std::string& failure) {
  // The image is preferred because status and velocity then belong to the same cycle; the reads
  // below are made one after the other and can straddle a change.
  if (const auto snapshot = SnapshotInputs(drive, axis)) {
    status = snapshot->status_word;
    velocity = snapshot->velocity_actual;
    return true;
  }
  int32_t error_code = 0;
  // These SDK calls return 0 for failure and leave the reason in error_code.
  if (drive.StGetMotFlag(axis, &status, &error_code) == 0) {
    failure = DriveFailureText("StGetMotFlag", error_code);
    return false;
  }
  // The extra read is spared for goals that do not judge the velocity; velocity then keeps the
  // caller's value, 0 in WaitForAxis.
  if (need_velocity && drive.StGetCurSpeed(axis, 1, &velocity, &error_code) == 0) {
    failure = DriveFailureText("StGetCurSpeed", error_code);
    return false;
  }
  return true;
}

WaitResult Fail(ExitStatus status, std::string outcome, std::string message, uint16_t word,
                uint32_t elapsed) {
  return WaitResult{status, std::move(outcome), std::move(message), word, elapsed};
}

}  // namespace

WaitResult WaitForAxis(const SixAxisDrive& drive, int32_t axis, const WaitOptions& options) {
  Poll poll(kPollMillis);
  // Starting at 0 makes the first look that does not end the wait report progress at once.
  uint32_t next_progress = 0;
  const bool need_velocity =
      options.goal == WaitGoal::kStandstill || options.goal == WaitGoal::kQuickStopped;
  bool homing_seen_under_way = false;
  return poll.Until([&]() -> std::optional<WaitResult> {
    // Taken before the drive is read, so one look uses the same time throughout; the time a slow
    // read takes shows in the next look.
    const uint32_t elapsed = poll.ElapsedMs();
    int32_t error_code = 0;
    uint16_t status_word = 0;
    int32_t velocity_actual = 0;
    std::string failure;
    // A failed read ends the wait at once, without a retry, and the result carries status word 0
    // because none was obtained.
    if (!ReadStatus(drive, axis, need_velocity, status_word, velocity_actual, failure)) {
      return Fail(ExitStatus::kOperationFailed, "error", failure, 0, elapsed);
    }
    // For kOperationDisabled a fault is let through: a faulted axis is not in operation enabled,
    // so that goal is met.
    if ((status_word & cia402::sw::kFault) != 0 && options.goal != WaitGoal::kOperationDisabled) {
      // The drive's own error code names the cause.
      const std::optional<uint16_t> code = ReadErrorCode(drive, axis);
      return Fail(ExitStatus::kOperationFailed, "fault",
                  AxisLabel(AxisRef{false, axis}) + " faulted (" + StatusPhrase(status_word) +
                      FaultCodeDetail(code) + ")" + FaultWords(code),
                  status_word, elapsed);
    }
    // Must come before the HomingStopped test, which is false while bit 13 is set and would take
    // the error for homing under way.
    if (options.goal == WaitGoal::kHomingAttained &&
        (status_word & cia402::sw::kOperationSpecific13) != 0) {
      return Fail(
          ExitStatus::kOperationFailed, "homing error",
          AxisLabel(AxisRef{false, axis}) + ": homing error (" + StatusPhrase(status_word) + ")",
          status_word, elapsed);
    }
    if (options.goal == WaitGoal::kHomingAttained) {
      // Bit 10 without bit 12 at 20 ms is let pass if nothing else was seen yet, and ends the wait
      // at 100 ms. If bit 10 was clear at 10 ms, homing had begun, and the same status at 15 ms
      // ends the wait straight away.
      if (!HomingStopped(status_word)) {
        homing_seen_under_way = true;
      } else if (homing_seen_under_way || elapsed >= kHomingStartMillis) {
        return Fail(ExitStatus::kHomingInterrupted, "homing interrupted",
                    AxisLabel(AxisRef{false, axis}) +
                        ": homing interrupted, the drive stopped homing before it was attained (" +
                        StatusPhrase(status_word) + ": target reached without homing attained)",
                    status_word, elapsed);
      }
    }
    // Tested before the goal, so that a standstill caused by the axis dropping out of operation
    // enabled is not reported as success.
    if (IsMotion(options.goal) &&
        cia402::DecodePowerState(status_word) != cia402::PowerState::kOperationEnabled) {
      return Fail(ExitStatus::kOperationFailed, "not enabled",
                  AxisLabel(AxisRef{false, axis}) + " is not in operation enabled (" +
                      StatusPhrase(status_word) + ")",
                  status_word, elapsed);
    }
    // Comes before the time-out and the stop request, so an axis that has arrived by this look
    // counts as a success even if the look is late.
    if (GoalReached(options, status_word, velocity_actual)) {
      if (!options.target_value) {
        return WaitResult{ExitStatus::kSuccess, GoalText(options.goal), {}, status_word, elapsed};
      }
      // Bit 10 may still be left from before the drive took the new target; the demand value
      // tells. A demand that stopped short at a limit will not move on.
      const bool velocity = options.goal == WaitGoal::kVelocityReached;
      int32_t demand = 0;
      // Selector 0 asks for the demand value; the progress report below uses 1 for the feedback
      // value.
      const int32_t ok = velocity ? drive.StGetCurSpeed(axis, 0, &demand, &error_code)
                                  : drive.StGetPosition(axis, 0, &demand, &error_code);
      if (ok == 0) {
        return Fail(ExitStatus::kOperationFailed, "error",
                    DriveFailureText(velocity ? "StGetCurSpeed" : "StGetPosition", error_code),
                    status_word, elapsed);
      }
      // The demand must match exactly. With a target of 20000 and bit 10 left from a move that
      // ended at 5000, the demand still reads 5000, so the wait goes on.
      if (demand == *options.target_value) {
        return WaitResult{ExitStatus::kSuccess, GoalText(options.goal), {}, status_word, elapsed};
      }
      // Without the limit bit a differing demand is no failure yet: control falls through to the
      // time-out test and the next look.
      if ((status_word & cia402::sw::kInternalLimit) != 0) {
        return Fail(ExitStatus::kOperationFailed, "limit",
                    AxisLabel(AxisRef{false, axis}) +
                        " stopped at a limit with its command value at " + std::to_string(demand) +
                        ", not at the target " + std::to_string(*options.target_value) + " (" +
                        StatusPhrase(status_word) + ")",
                    status_word, elapsed);
      }
    }
    // The comparison is strict: with a time-out of 1000 ms a look at 1000 goes on and one at 1005
    // ends the wait.
    if (elapsed > options.timeout_ms) {
      return Fail(ExitStatus::kTimeOut, "time-out",
                  "time-out: " + AxisLabel(AxisRef{false, axis}) + " did not show " +
                      GoalText(options.goal) + " within " + std::to_string(options.timeout_ms) +
                      " ms (" + StatusPhrase(status_word) + ")",
                  status_word, elapsed);
    }
    if (InterruptRequested()) {
      return Fail(ExitStatus::kInterrupted, "interrupted",
                  "interrupted: " + AxisLabel(AxisRef{false, axis}) + " was still on its way (" +
                      StatusPhrase(status_word) + ")",
                  status_word, elapsed);
    }
    if (options.progress && elapsed >= next_progress) {
      // Counted from this look, not from a fixed grid: a report at 103 ms makes the next one due
      // at 203 ms.
      next_progress = elapsed + kProgressMillis;
      WaitProgress progress{elapsed, std::nullopt, std::nullopt};
      int32_t value = 0;
      // A failed feedback read leaves its field empty and does not end the wait, since progress is
      // for display.
      if (drive.StGetPosition(axis, 1, &value, &error_code) != 0) progress.position = value;
      if (drive.StGetCurSpeed(axis, 1, &value, &error_code) != 0) progress.velocity = value;
      options.progress(progress);
    }
    // No value tells Poll::Until to sleep for kPollMillis and look again.
    return std::nullopt;
  });
}

}  // namespace vexo_cli
