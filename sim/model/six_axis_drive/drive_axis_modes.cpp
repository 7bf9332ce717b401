// The axis's modes of operation: changing mode, profile position with its set-point handshake,
// profile velocity, and homing as a program of search legs.
#include "sim/model/six_axis_drive/drive_axis.h"

#include <algorithm>

#include "sim/model/six_axis_drive/drive_axis_internal.h"

namespace zsim {

using cia402::PowerState;
using drive_axis_internal::ClampToInt32;

// Outside operation enabled only the mode is recorded, since EnterOperationEnabled() resets the
// plan and set-point state later. When enabled, the rest position is worked out with the same
// deceleration that the stop is planned with, so the position-mode targets restart exactly where
// the axis will stand.
void DriveAxis::ChangeMode(int8_t mode) {
  mode_ = mode;
  if (power_ != PowerState::kOperationEnabled) return;
  // The old mode's motion ends on the profile deceleration; the new one starts from there.
  const double stop_at = StopPosition(parameters_.profile_deceleration);
  plan_.Stop(plan_.Current(), parameters_.profile_deceleration);
  profile_position_.Reset(ClampToInt32(ToUser(stop_at)));
  profile_velocity_.Reset();
  halted_ = false;
  homing_.Abort();
}

// Handles the halt edges first, then a new set-point, then the acknowledge bit. A set-point that
// arrives during a halt is still accepted: StartMove() records it without planning motion, and the
// falling edge of halt starts it from active_target.
void DriveAxis::OperateProfilePosition(const AxisCommand& command, bool new_set_point, bool halt) {
  const uint16_t cw = command.control_word;
  if (halt && !halted_) {
    halted_ = true;
    if (!setup_.halt_resumes_move) {
      // The abandoned target is gone: a relative move counts from where the axis comes to rest.
      profile_position_.EndMoveAt(ClampToInt32(ToUser(StopPosition(HaltDeceleration()))));
      profile_position_.ended_by_halt = true;
    }
    plan_.Stop(plan_.Current(), HaltDeceleration());
  } else if (!halt && halted_) {
    halted_ = false;
    if (profile_position_.move_active) StartMove(profile_position_.active_target);
  }
  // A set-point that comes while another is already waiting is dropped, so the buffered target is
  // never overwritten here.
  if (new_set_point && !profile_position_.buffer_full) {
    // A relative set-point counts from the last commanded target, not from where the axis is:
    // after a target of 1000, two steps of +500 give 1500 and 2000 even while the first move runs.
    // The 64-bit base keeps the sum from wrapping before it is clamped.
    const int64_t base = (cw & cia402::cw::kRelative) ? profile_position_.last_target : 0;
    int32_t target = ClampToInt32(base + command.target_position);
    profile_position_.position_limited = false;
    // Limits with min not below max are taken as switched off, which also keeps std::clamp within
    // its precondition.
    if (parameters_.software_limit_min < parameters_.software_limit_max) {
      const int32_t clamped =
          std::clamp(target, parameters_.software_limit_min, parameters_.software_limit_max);
      profile_position_.position_limited = clamped != target;
      target = clamped;
    }
    // The clamped value is kept, so the next relative move starts from the limit: with a maximum
    // of 1000, 900 + 300 becomes 1000, and a following -100 leads to 900.
    profile_position_.last_target = target;
    if (!profile_position_.move_active || (cw & cia402::cw::kChangeSetImmediately)) {
      StartMove(target);
    } else {
      // Move() starts this target once the plan of the running move has finished.
      profile_position_.buffered_target = target;
      profile_position_.buffer_full = true;
    }
    profile_position_.set_point_acknowledged = true;
  }
  // The acknowledge falls only when the master has dropped its bit and the buffer is free, so it
  // stays up for as long as a second set-point is waiting.
  if ((cw & cia402::cw::kNewSetPoint) == 0 && !profile_position_.buffer_full)
    profile_position_.set_point_acknowledged = false;
}

// Also called from Move() for a buffered target and when a halt is released. The new plan starts
// from the current demand sample, so a move that replaces another takes over its position and
// velocity.
void DriveAxis::StartMove(int32_t user_target) {
  profile_position_.active_target = user_target;
  profile_position_.move_active = true;
  profile_position_.ended_by_halt = false;
  at_limit_ = false;
  // The target is already recorded as active at this point; planning it now would drive the axis
  // out of its halt.
  if (halted_) return;
  const double speed = std::min(parameters_.profile_velocity, parameters_.max_profile_velocity);
  plan_.MoveTo(plan_.Current(), ToMachine(user_target), speed, parameters_.profile_acceleration,
               parameters_.profile_deceleration);
}

// Plans a new ramp only when the goal or a rate differs from what was last planned, so an
// unchanged command does not restart the ramp. For the same reason an axis braked by
// StopAtLimits() stays stopped until the command changes.
void DriveAxis::OperateProfileVelocity(const AxisCommand& command, bool halt) {
  const double limit = parameters_.max_profile_velocity;
  const double wanted = VelocitySign() * command.target_velocity;
  const double target = std::clamp(wanted, -limit, limit);
  // With a cap of 2000, a wanted -3000 becomes -2000 and sets this flag, which the status word
  // shows as an internal limit.
  profile_velocity_.limited = target != wanted;
  const double goal = halt ? 0.0 : target;
  const double accel = halt ? HaltDeceleration() : parameters_.profile_acceleration;
  const double decel = halt ? HaltDeceleration() : parameters_.profile_deceleration;
  halted_ = halt;
  if (!profile_velocity_.planned || goal != profile_velocity_.goal ||
      accel != profile_velocity_.accel || decel != profile_velocity_.decel) {
    at_limit_ = false;
    plan_.RampToVelocity(plan_.Current(), goal, accel, decel);
    profile_velocity_.planned = true;
    profile_velocity_.goal = goal;
    profile_velocity_.accel = accel;
    profile_velocity_.decel = decel;
  }
}

void DriveAxis::OperateHoming(bool start, bool start_level, bool halt) {
  // Bit 4 starts homing on its rising edge. The panel's drive goes on when the master drops it
  // again (the panel pulses it); a standard drive takes the falling edge as an interruption. Halt
  // interrupts it on both.
  if (halt) {
    // Halt wins over a start in the same cycle, and that start is not remembered: homing needs a
    // new one after the halt is released.
    InterruptHoming();
    halted_ = true;
    return;
  }
  halted_ = false;
  if (start) {
    StartHoming();
  } else if (!start_level && IsStandard()) {
    InterruptHoming();
  }
}

void DriveAxis::InterruptHoming() {
  // A false result from Abort() leaves the plan alone, whatever motion it holds.
  if (homing_.Abort()) plan_.Stop(plan_.Current(), parameters_.homing_acceleration);
}

void DriveAxis::StartHoming() {
  const int method = parameters_.homing_method;
  if (!IsSupportedHomingMethod(method)) {
    FailHoming();
    return;
  }
  homing_.program = HomingProgramFor(method);
  // This case needs no motion, so it completes within the call and comes before the speed checks,
  // which do not matter to it.
  if (homing_.program.current_position_is_home) {
    SetHomeAt(actual_position_);
    homing_.status = HomingStatus::kCompleted;
    return;
  }
  // A speed of zero (or a zero cap 0x607F) would search for ever.
  if (parameters_.homing_switch_speed == 0 || parameters_.homing_zero_speed == 0 ||
      parameters_.max_profile_velocity == 0) {
    FailHoming();
    return;
  }
  homing_.status = HomingStatus::kInProgress;
  BeginLeg(SwitchActive(homing_.program.start_switch) ? homing_.program.first_leg_if_active : 0);
}

void DriveAxis::BeginLeg(int leg) {
  homing_.leg = leg;
  homing_.phase = HomingPhase::kSearching;
  const HomingLeg& l = homing_.program.legs[leg];
  // The level at the start of the leg is the reference for the edge test in FollowHoming(). If the
  // switch is already in the wanted state, it must first leave that state and come back before the
  // leg ends.
  homing_.level = SwitchActive(l.until);
  const double speed =
      std::min<double>(l.slow ? parameters_.homing_zero_speed : parameters_.homing_switch_speed,
                       parameters_.max_profile_velocity);
  plan_.RampToVelocity(plan_.Current(), l.direction * speed, parameters_.homing_acceleration,
                       parameters_.homing_acceleration);
}

void DriveAxis::FailHoming() {
  homing_.status = HomingStatus::kError;
  plan_.Stop(plan_.Current(), parameters_.homing_acceleration);
}

// With a machine position of 5000, an offset of 200 and both signs +1, the origin becomes 4800.
// The origin is set first because the targets below are in user units and must be taken again on
// the new scale.
void DriveAxis::SetHomeAt(double machine_position) {
  origin_ = machine_position -
            PositionSign() * setup_.home_offset_sign * static_cast<double>(parameters_.home_offset);
  profile_position_.active_target = ClampToInt32(ToUser(plan_.Current().position));
  profile_position_.last_target = profile_position_.active_target;
}

// Called by Move() after the actual position is updated. A leg searches for its switch edge, then
// either homes the axis or brakes to rest before the next leg; an edge takes precedence over a
// limit switch or end stop met in the same cycle.
void DriveAxis::FollowHoming() {
  if (homing_.status == HomingStatus::kAttainedMoving) {
    if (plan_.AtRest()) homing_.status = HomingStatus::kCompleted;
    return;
  }
  if (homing_.status != HomingStatus::kInProgress) return;
  if (homing_.phase == HomingPhase::kStopping) {
    if (plan_.AtRest()) BeginLeg(homing_.next_leg);
    return;
  }
  const HomingLeg& leg = homing_.program.legs[homing_.leg];
  const bool level = SwitchActive(leg.until);
  const bool edge = level == leg.until_active && homing_.level != leg.until_active;
  homing_.level = level;
  if (edge) {
    if (leg.final) {
      // Home is set at the switch's configured position, not where the cycle happened to sample
      // the axis: a switch at 1000 noticed at 1012 still gives 1000.
      double at = actual_position_;
      const AxisSwitches& s = setup_.switches;
      switch (leg.until) {
        case HomingSwitch::kNegativeLimit:
          at = s.negative_limit;
          break;
        case HomingSwitch::kPositiveLimit:
          at = s.positive_limit;
          break;
        case HomingSwitch::kHomeSwitch:
          // Moving up onto the switch meets its low edge and moving up off it the high edge;
          // moving down, the two are swapped.
          at = ((leg.direction > 0) != leg.until_active) ? s.home_switch_high : s.home_switch_low;
          break;
        case HomingSwitch::kEndStop:
          at = leg.direction > 0 ? s.end_stop_positive : s.end_stop_negative;
          // The demand has run past the end stop by now. It is pulled back before SetHomeAt(),
          // which takes the position targets from it.
          StopAtOnce();
          break;
      }
      SetHomeAt(at);
      homing_.status = HomingStatus::kAttainedMoving;
      plan_.Stop(plan_.Current(), parameters_.homing_acceleration);
      if (plan_.AtRest()) homing_.status = HomingStatus::kCompleted;
    } else {
      homing_.phase = HomingPhase::kStopping;
      homing_.next_leg = homing_.leg + 1;
      plan_.Stop(plan_.Current(), parameters_.homing_acceleration);
    }
    return;
  }
  const HomingSwitch ahead =
      leg.direction > 0 ? HomingSwitch::kPositiveLimit : HomingSwitch::kNegativeLimit;
  const bool blocked = leg.direction > 0 ? blocked_positive_ : blocked_negative_;
  if (leg.until == HomingSwitch::kEndStop) return;  // hard-stop methods run past the switches
  // A limit switch ahead is an obstacle only if the leg is not searching for it. The leg then
  // continues with on_limit_ahead after stopping, or homing fails if that is negative.
  if (leg.until != ahead && SwitchActive(ahead)) {
    if (leg.on_limit_ahead >= 0) {
      homing_.phase = HomingPhase::kStopping;
      homing_.next_leg = leg.on_limit_ahead;
      plan_.Stop(plan_.Current(), parameters_.homing_acceleration);
    } else {
      FailHoming();
    }
  } else if (blocked) {
    StopAtOnce();
    FailHoming();
  }
}

}  // namespace zsim
