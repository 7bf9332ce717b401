// The axis's servo and its limits: the actual position follows the demand with a lag and stops at
// the end stops; the limit switches and software limits brake the motion; the following error and
// the demand values in the master's units.
#include "sim/model/six_axis_drive/drive_axis.h"

#include <algorithm>
#include <cmath>

#include "sim/model/six_axis_drive/drive_axis_internal.h"

namespace zsim {

using cia402::PowerState;
using drive_axis_internal::ClampToInt32;
using drive_axis_internal::kWindowOff;

// v * |v| keeps the direction of travel in the braking distance v²/2a: from 1000 at -200 with a
// deceleration of 100, the axis stops at 800. decel must not be zero.
double DriveAxis::StopPosition(double decel) const {
  const double v = plan_.Current().velocity;
  return plan_.Current().position + v * std::abs(v) / (2.0 * decel);
}

// Holds the actual position rather than the demand, which drops the lag between them; otherwise
// the axis would go on creeping towards the old demand.
void DriveAxis::StopAtOnce() {
  plan_.Hold(actual_position_);
}

uint32_t DriveAxis::DigitalInputs() const {
  return (SwitchActive(HomingSwitch::kNegativeLimit) ? 1u : 0u) |
         (SwitchActive(HomingSwitch::kPositiveLimit) ? 2u : 0u) |
         (SwitchActive(HomingSwitch::kHomeSwitch) ? 4u : 0u);
}

// Advances the demand, lets the axis follow it, then applies limits, mode logic and the
// following-error check in that order, so each works on this cycle's position. Without power the
// position stays as it is and the plan is not advanced.
void DriveAxis::Move(const CycleTiming& timing) {
  const bool powered = power_ == PowerState::kOperationEnabled ||
                       power_ == PowerState::kQuickStopActive ||
                       power_ == PowerState::kFaultReactionActive;
  if (!powered) {
    actual_velocity_ = 0;
    following_error_time_ = 0;
    blocked_negative_ = blocked_positive_ = false;
    return;
  }
  const MotionSample& demand = plan_.Advance(timing.dt);
  const double previous = actual_position_;
  // The axis covers a fixed share of the remaining lag per cycle: with follow at 0.5 and a lag of
  // 10 it moves 5.
  double next = actual_position_ + (demand.position - actual_position_) * timing.follow;
  const AxisSwitches& s = setup_.switches;
  // Blocked means pressed against the stop with the demand beyond it; an axis that merely rests on
  // the stop does not count.
  blocked_negative_ = next <= s.end_stop_negative && demand.position < s.end_stop_negative;
  blocked_positive_ = next >= s.end_stop_positive && demand.position > s.end_stop_positive;
  next = std::clamp(next, s.end_stop_negative, s.end_stop_positive);
  actual_position_ = next;
  actual_velocity_ = (next - previous) * timing.per_dt;

  // Skipped while leaving, so that a limit does not replace the ramp that ends in the next power
  // state.
  if (power_ == PowerState::kOperationEnabled && !leaving_) StopAtLimits();
  if (power_ == PowerState::kOperationEnabled) {
    if (mode_ == cia402::mode::kProfilePosition && profile_position_.move_active && !halted_ &&
        plan_.Finished()) {
      // Cleared before StartMove(), which sets it again for the buffered target. Freeing the
      // buffer also lets the set-point acknowledge fall.
      profile_position_.move_active = false;
      if (profile_position_.buffer_full) {
        profile_position_.buffer_full = false;
        StartMove(profile_position_.buffered_target);
      }
    } else if (mode_ == cia402::mode::kHoming) {
      FollowHoming();
    }
  }
  const uint32_t window = parameters_.following_window;
  if (window != kWindowOff && std::abs(demand.position - actual_position_) > window) {
    // Bit 13 shows the error at once; the fault waits for the time-out 0x6066.
    following_error_time_ += timing.dt;
    // The small margin absorbs rounding in the summed cycle times: with a time-out of 10 ms and
    // cycles of 1 ms, the fault comes on the eleventh cycle, not the tenth.
    if (following_error_time_ * 1000.0 > parameters_.following_timeout_ms + 1e-9) {
      RaiseFault(kFollowingErrorCode);
    }
  } else {
    following_error_time_ = 0;
  }
}

void DriveAxis::StopAtLimits() {
  const MotionSample& now = plan_.Current();
  // Homing is left out because its legs must be able to run onto the switches.
  if (now.velocity == 0 ||
      (mode_ != cia402::mode::kProfilePosition && mode_ != cia402::mode::kProfileVelocity)) {
    return;
  }
  // Only the switch in the direction of travel brakes the axis, so it can still be driven back off
  // an active one.
  bool stop = now.velocity < 0 ? SwitchActive(HomingSwitch::kNegativeLimit)
                               : SwitchActive(HomingSwitch::kPositiveLimit);
  double decel = parameters_.quick_stop_deceleration;
  // The full int32 range (the default) means no software limits: nothing to work out.
  const bool software_limits =
      parameters_.software_limit_min < parameters_.software_limit_max &&
      (parameters_.software_limit_min != std::numeric_limits<int32_t>::min() ||
       parameters_.software_limit_max != std::numeric_limits<int32_t>::max());
  // Profile position needs no such check, as its targets are clamped when accepted. With a limit
  // of 10000, a speed of 1000 and a deceleration of 500, the braking distance is 1000, so the ramp
  // starts at 9000.
  if (!stop && mode_ == cia402::mode::kProfileVelocity && software_limits) {
    // Profile velocity brakes so as to come to rest on the software limit.
    decel = parameters_.profile_deceleration;
    const double stop_at = ToUser(StopPosition(decel));
    const double user_velocity = PositionSign() * now.velocity;
    stop = (user_velocity > 0 && stop_at >= parameters_.software_limit_max) ||
           (user_velocity < 0 && stop_at <= parameters_.software_limit_min);
  }
  if (!stop) return;
  at_limit_ = true;
  if (mode_ == cia402::mode::kProfilePosition) {
    profile_position_.EndMoveAt(ClampToInt32(ToUser(StopPosition(decel))));
  }
  plan_.Stop(now, decel);
}

int32_t DriveAxis::PositionDemand() const {
  return ClampToInt32(ToUser(plan_.Current().position));
}

int32_t DriveAxis::VelocityDemand() const {
  return ClampToInt32(VelocitySign() * plan_.Current().velocity);
}

int32_t DriveAxis::FollowingError() const {
  // The origin cancels out in a difference of two positions, so only the sign is applied.
  return ClampToInt32(PositionSign() * (plan_.Current().position - actual_position_));
}

}  // namespace zsim
