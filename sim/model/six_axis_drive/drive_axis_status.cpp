// What the axis shows the master: the status word of its power state and mode, and the actual
// values of its input record.
#include "sim/model/six_axis_drive/drive_axis.h"

#include <cmath>

#include "sim/model/six_axis_drive/drive_axis_internal.h"

namespace zsim {

using cia402::PowerState;
using drive_axis_internal::ClampToInt32;

// Mode bits are added only in operation enabled; a mode without a case below leaves just the bits
// of the power state.
uint16_t DriveAxis::ComputeStatusWord() const {
  namespace sw = cia402::sw;
  uint16_t status = cia402::EncodeStatus(power_);
  if (power_ == PowerState::kQuickStopActive && plan_.AtRest()) status |= sw::kTargetReached;
  if (power_ != PowerState::kOperationEnabled) return status;
  switch (mode_) {
    case cia402::mode::kProfilePosition: {
      const double actual_user = ToUser(actual_position_);
      // After a halt, standstill counts as reached, since the axis is not at its target.
      // ended_by_halt keeps this so after the halt is released, until StartMove() clears it.
      const bool reached = halted_ || profile_position_.ended_by_halt
                               ? plan_.AtRest()
                               : !profile_position_.move_active && !profile_position_.buffer_full &&
                                     std::abs(actual_user - profile_position_.active_target) <=
                                         parameters_.position_window;
      if (reached) status |= sw::kTargetReached;
      if (profile_position_.set_point_acknowledged) status |= sw::kOperationSpecific12;
      // The speed comparison matches the cap that StartMove() applies, so a move slowed by it is
      // reported.
      if (profile_position_.position_limited || at_limit_ || LimitSwitchActive() ||
          parameters_.profile_velocity > parameters_.max_profile_velocity) {
        status |= sw::kInternalLimit;
      }
      if (following_error_time_ > 0) status |= sw::kOperationSpecific13;
      break;
    }
    case cia402::mode::kProfileVelocity: {
      // StopAtLimits() leaves the goal unchanged, so an axis held at a limit with a goal of 1000
      // and a window of 10 does not report the target reached.
      const double goal = halted_ ? 0.0 : profile_velocity_.goal;
      if (std::abs(actual_velocity_ - goal) <= parameters_.velocity_window) {
        status |= sw::kTargetReached;
      }
      if (std::abs(actual_velocity_) <= parameters_.velocity_threshold) {
        status |= sw::kOperationSpecific12;
      }
      if (profile_velocity_.limited || at_limit_ || LimitSwitchActive())
        status |= sw::kInternalLimit;
      break;
    }
    // Bit 12 tells that home has been found and target reached that the axis has stopped, so both
    // appear together only at completion. An error gains target reached once its stop ramp has
    // ended.
    case cia402::mode::kHoming:
      switch (homing_.status) {
        case HomingStatus::kIdle:
          status |= sw::kTargetReached;
          break;
        case HomingStatus::kInProgress:
          break;
        case HomingStatus::kAttainedMoving:
          status |= sw::kOperationSpecific12;
          break;
        case HomingStatus::kCompleted:
          status |= sw::kOperationSpecific12 | sw::kTargetReached;
          break;
        case HomingStatus::kError:
          status |= sw::kOperationSpecific13;
          if (plan_.AtRest()) status |= sw::kTargetReached;
          break;
      }
      break;
    default:
      break;
  }
  return status;
}

void DriveAxis::UpdateFeedback() {
  // The warning is added outside ComputeStatusWord(), which returns early in most power states, so
  // that it shows in all of them.
  feedback_.status_word =
      static_cast<uint16_t>(ComputeStatusWord() | (warning_ ? cia402::sw::kWarning : 0));
  double position = ToUser(actual_position_);
  // Noise goes into the reported value only; actual_position_, and with it the switches and the
  // following error, is not disturbed.
  if (setup_.position_noise > 0) position += setup_.position_noise * NextNoise();
  feedback_.position_actual = ClampToInt32(position);
  feedback_.velocity_actual = ClampToInt32(VelocitySign() * actual_velocity_);
  feedback_.mode_display = mode_;
}

// The state must start nonzero, because shifts and exclusive-ors of zero give zero for ever.
double DriveAxis::NextNoise() {
  // xorshift64: the same sequence every run, in [-1, 1).
  noise_state_ ^= noise_state_ << 13;
  noise_state_ ^= noise_state_ >> 7;
  noise_state_ ^= noise_state_ << 17;
  // The shift leaves 53 bits, which a double holds exactly. Dividing by 2^52 gives a value from 0
  // to just under 2, and subtracting 1 centres it on zero.
  return static_cast<double>(noise_state_ >> 11) / static_cast<double>(1ULL << 52) - 1.0;
}

}  // namespace zsim
