/*
 * Simulates one drive axis: its power states, its three operating modes, homing against modelled
 * switches, and the lag between demanded and actual position. Each Step first turns the command
 * into a power transition and a motion plan, then advances the plan and lets the actual position
 * follow, then takes the transitions that wait for standstill, and finally builds the feedback.
 * The plan and the actual position are kept in machine units, while targets and feedback are in
 * user units, linked by a sign and an origin that homing moves. Stops are mostly ramps put into
 * the plan, and later cycles watch for the plan coming to rest.
 */
#include "sim/model/drive_axis.h"

#include <algorithm>
#include <cmath>

namespace zsim {
namespace {

using cia402::Command;
using cia402::PowerState;

// A following window of this value turns the following-error check in Move off.
constexpr uint32_t kWindowOff = 0xFFFFFFFF;

// Rounds half away from zero, saturating; cheaper than lround, which is a library call.
int32_t ClampToInt32(double value) {
  // The comparisons are negated so that NaN takes the first return instead of reaching the integer
  // cast, where the result would be undefined. In range, 2.5 gives 3 and -2.5 gives -3.
  if (!(value > -2147483648.0)) return std::numeric_limits<int32_t>::min();
  if (!(value < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  const double rounded = value >= 0 ? value + 0.5 : value - 0.5;
  return static_cast<int32_t>(static_cast<int64_t>(rounded));
}

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

bool IsSupportedMode(int8_t mode) {
  return mode == cia402::mode::kProfilePosition || mode == cia402::mode::kProfileVelocity ||
         mode == cia402::mode::kHoming;
}

}  // namespace

// Setting the lowest bit keeps the noise state nonzero, since an xorshift generator never leaves
// zero. Feedback is built here so that it is filled before the first Step.
DriveAxis::DriveAxis(const AxisSetup& setup, const AxisParameters& parameters)
    : setup_(setup), parameters_(parameters), noise_state_(setup.noise_seed | 1) {
  plan_.Hold(0);
  UpdateFeedback();
}

// The order matters: a motion planned by the command already advances in this cycle, the automatic
// transitions test for rest after that advance, and the feedback reports the outcome of all three.
void DriveAxis::Step(const AxisCommand& command, bool command_valid, const CycleTiming& timing) {
  dt_ = timing.dt;
  if (command_valid) {
    ApplyCommand(command);
  } else {
    LoseMaster();
  }
  Move(timing);
  AutomaticTransitions();
  UpdateFeedback();
}

void DriveAxis::ApplyCommand(const AxisCommand& command) {
  const uint16_t cw = command.control_word;
  // Set point and fault reset act on rising edges, compared with the last valid control word.
  // Losing the master does not clear that word, so a bit held high across the gap is no new edge.
  const bool new_set_point = (cw & cia402::cw::kNewSetPoint) != 0 &&
                             (previous_control_word_ & cia402::cw::kNewSetPoint) == 0;
  const bool fault_reset = (cw & cia402::cw::kFaultReset) != 0 &&
                           (previous_control_word_ & cia402::cw::kFaultReset) == 0;
  previous_control_word_ = cw;
  command_ = command;

  // An unsupported mode is ignored and the old one stays in force and on display. The change comes
  // before the mode handlers below, so the new mode already handles this same command.
  if (!setup_.stuck && command.mode != mode_ && IsSupportedMode(command.mode)) {
    ChangeMode(command.mode);
  }
  if (fault_reset && warning_) {
    warning_ = false;
    if (power_ != PowerState::kFault) error_code_ = 0;
  }
  // In fault only a reset edge has an effect. While the fault reaction is still braking, power
  // commands are ignored until AutomaticTransitions has brought the axis to fault.
  if (power_ == PowerState::kFault) {
    if (fault_reset) ResetFault();
  } else if (power_ != PowerState::kFaultReactionActive) {
    const Command power_command = cia402::DecodeCommand(cw);
    // Enable operation held in operation enabled, the steady state of every cycle, changes nothing.
    if (power_ != PowerState::kOperationEnabled || power_command != Command::kEnableOperation ||
        leaving_) {
      ApplyPowerCommand(power_command);
    }
  }
  // While the axis is leaving operation, the mode handlers must not run, because they could
  // replace the stopping ramp with a new motion.
  if (power_ != PowerState::kOperationEnabled || leaving_) return;
  const bool halt = (cw & cia402::cw::kHalt) != 0;
  switch (mode_) {
    case cia402::mode::kProfilePosition:
      OperateProfilePosition(command, new_set_point, halt);
      break;
    case cia402::mode::kProfileVelocity:
      OperateProfileVelocity(command, halt);
      break;
    case cia402::mode::kHoming:
      OperateHoming(new_set_point, (cw & cia402::cw::kNewSetPoint) != 0, halt);
      break;
    default:
      break;
  }
}

void DriveAxis::ApplyPowerCommand(Command command) {
  // The brake time must pass in one unbroken run of enable operation in switched on. Any other
  // command or state starts it again from zero.
  if (command != Command::kEnableOperation || power_ != PowerState::kSwitchedOn) {
    brake_elapsed_ = 0;
  }
  switch (power_) {
    case PowerState::kSwitchOnDisabled:
      // With strict_enable set, the master has to send shutdown first. Without it, holding enable
      // operation is enough to climb, one state per call.
      if (command == Command::kShutdown ||
          (command == Command::kEnableOperation && !setup_.strict_enable)) {
        power_ = PowerState::kReadyToSwitchOn;
      }
      break;
    case PowerState::kReadyToSwitchOn:
      if (command == Command::kSwitchOn || command == Command::kEnableOperation) {
        power_ = PowerState::kSwitchedOn;
      } else if (command == Command::kDisableVoltage || command == Command::kQuickStop) {
        power_ = PowerState::kSwitchOnDisabled;
      }
      break;
    case PowerState::kSwitchedOn:
      if (command == Command::kEnableOperation) {
        // The brake needs its release time before the axis takes torque.
        if (brake_elapsed_ * 1000.0 + 1e-9 >= parameters_.brake_release_ms) {
          EnterOperationEnabled();
        } else {
          brake_elapsed_ += dt_;
        }
      } else if (command == Command::kShutdown) {
        power_ = PowerState::kReadyToSwitchOn;
      } else if (command == Command::kDisableVoltage || command == Command::kQuickStop) {
        power_ = PowerState::kSwitchOnDisabled;
      }
      break;
    case PowerState::kOperationEnabled:
      if (leaving_) {
        // The ramp of shutdown or disable operation runs to its end; only a harder stop cuts in.
        if (command == Command::kDisableVoltage) {
          LeaveOperation(PowerState::kSwitchOnDisabled);
        } else if (command == Command::kQuickStop) {
          // The flag must go before the quick stop begins, because AutomaticTransitions tests it
          // first and would otherwise finish in leaving_to_ instead of ending the quick stop.
          leaving_ = false;
          EnterQuickStop();
        }
      } else if (command == Command::kSwitchOn) {
        LeaveOperationByOption(PowerState::kSwitchedOn, parameters_.disable_operation_option);
      } else if (command == Command::kShutdown) {
        LeaveOperationByOption(PowerState::kReadyToSwitchOn, parameters_.shutdown_option);
      } else if (command == Command::kDisableVoltage) {
        LeaveOperation(PowerState::kSwitchOnDisabled);
      } else if (command == Command::kQuickStop) {
        EnterQuickStop();
      }
      break;
    case PowerState::kQuickStopActive:
      if (command == Command::kDisableVoltage) {
        LeaveOperation(PowerState::kSwitchOnDisabled);
      } else if (command == Command::kEnableOperation && parameters_.quick_stop_option >= 5) {
        // Transition 16: the axis goes on from where the stop ramp has brought it.
        EnterOperationEnabled(/*continue_motion=*/true);
      }
      break;
    default:
      break;
  }
}

// Runs in every cycle without a valid command, so each reaction has to bear repetition. The fault
// states are left alone on purpose of the switch below: a braking ramp runs to its end and a fault
// stays until it is reset.
void DriveAxis::LoseMaster() {
  brake_elapsed_ = 0;
  if (IsStandard() &&
      (power_ == PowerState::kOperationEnabled || power_ == PowerState::kQuickStopActive)) {
    switch (parameters_.abort_connection_option) {
      case 0:  // no action: the axis goes on with what it was last told
        return;
      case 1:
        RaiseFault(kCommunicationErrorCode);
        return;
      case 3:
        // Only the first lost cycle starts the quick stop. In later ones the state is already
        // quick stop active and the ramp runs on undisturbed.
        if (power_ == PowerState::kOperationEnabled) {
          leaving_ = false;
          EnterQuickStop();
        }
        return;
      default:  // 2: disable voltage
        LeaveOperation(PowerState::kSwitchOnDisabled);
        return;
    }
  }
  switch (power_) {
    case PowerState::kReadyToSwitchOn:
    case PowerState::kSwitchedOn:
    case PowerState::kOperationEnabled:
    case PowerState::kQuickStopActive:
      LeaveOperation(PowerState::kSwitchOnDisabled);
      break;
    default:
      break;
  }
}

// Braking distance is v²/(2·decel), and v·|v| keeps the direction. From position 1000 at velocity
// -200 with a deceleration of 100, the axis comes to rest at 800.
double DriveAxis::StopPosition(double decel) const {
  const double v = plan_.Current().velocity;
  return plan_.Current().position + v * std::abs(v) / (2.0 * decel);
}

void DriveAxis::EnterOperationEnabled(bool continue_motion) {
  power_ = PowerState::kOperationEnabled;
  brake_elapsed_ = 0;
  leaving_ = false;
  // The plan holds its own demand position. LeaveOperation has set that to the actual position
  // whenever the axis was switched off before, so enabling causes no jump.
  if (!continue_motion) plan_.Hold(plan_.Current().position);
  halted_ = false;
  at_limit_ = false;
  // The stop ramp in progress (transition 16) ends where the quick-stop deceleration brings it.
  profile_position_.Reset(
      ClampToInt32(ToUser(plan_.AtRest() ? plan_.Current().position
                                         : StopPosition(parameters_.quick_stop_deceleration))));
  profile_velocity_.Reset();
}

// Cuts motion without a ramp, whatever the speed. The paths that brake first come here once the
// plan is at rest.
void DriveAxis::LeaveOperation(PowerState to) {
  StopAtOnce();
  homing_.EndAtPowerOff();
  profile_position_.CancelSetPoints();
  leaving_ = false;
  power_ = to;
}

void DriveAxis::LeaveOperationByOption(PowerState to, int16_t option) {
  // The ramp applies only to a standard drive that is still moving with a nonzero option;
  // otherwise the state changes within this call.
  if (!IsStandard() || option == 0 || plan_.AtRest()) {
    LeaveOperation(to);
    return;
  }
  // Option code 1: down the profile deceleration, in operation enabled until standstill.
  leaving_ = true;
  leaving_to_ = to;
  profile_position_.CancelSetPoints();
  homing_.Abort();
  plan_.Stop(plan_.Current(), parameters_.profile_deceleration);
}

void DriveAxis::EnterQuickStop() {
  power_ = PowerState::kQuickStopActive;
  profile_position_.CancelSetPoints();
  homing_.Abort();
  // The option picks the ramp here and, through the comparison with 4 in AutomaticTransitions,
  // what follows it: 1 and 5 brake alike, but only 1 then drops to switch on disabled.
  switch (parameters_.quick_stop_option) {
    case 1:
    case 5:
      plan_.Stop(plan_.Current(), parameters_.profile_deceleration);
      break;
    case 2:
    case 6:
      plan_.Stop(plan_.Current(), parameters_.quick_stop_deceleration);
      break;
    default:  // 0: the power stage switches off and the axis coasts
      StopAtOnce();
      break;
  }
}

void DriveAxis::RaiseFault(uint16_t code) {
  // The first fault wins: one raised during the reaction or in fault changes neither the error
  // code nor the ramp. Move relies on this, as it may report the same following error in cycle
  // after cycle.
  if (power_ == PowerState::kFault || power_ == PowerState::kFaultReactionActive) return;
  const bool powered =
      power_ == PowerState::kOperationEnabled || power_ == PowerState::kQuickStopActive;
  error_code_ = code;
  profile_position_.CancelSetPoints();
  homing_.Abort();
  leaving_ = false;
  // The panel's drive always brakes on the quick-stop ramp; a standard one as 0x605E says.
  const int16_t reaction = IsStandard() ? parameters_.fault_reaction_option : 2;
  // Only a powered axis can brake. One without power, or with reaction 0, goes straight to fault.
  if (powered && reaction != 0) {
    power_ = PowerState::kFaultReactionActive;
    plan_.Stop(plan_.Current(), reaction == 1 ? parameters_.profile_deceleration
                                              : parameters_.quick_stop_deceleration);
  } else {
    StopAtOnce();
    power_ = PowerState::kFault;
  }
}

void DriveAxis::RaiseWarning(uint16_t code) {
  warning_ = true;
  // A warning never replaces the code of a fault that is still present, but its flag is set all
  // the same.
  if (power_ != PowerState::kFault && power_ != PowerState::kFaultReactionActive) {
    error_code_ = code;
  }
}

bool DriveAxis::ResetFault() {
  // Returns false while the fault reaction is still braking, so a fault cannot be reset before the
  // axis stands. Success leads to switch on disabled, and the master has to climb through the
  // power states again.
  if (power_ != PowerState::kFault) return false;
  power_ = PowerState::kSwitchOnDisabled;
  error_code_ = 0;
  return true;
}

void DriveAxis::ChangeMode(int8_t mode) {
  mode_ = mode;
  // Without operation enabled there is no motion to end, and the new mode just waits for the axis
  // to be enabled.
  if (power_ != PowerState::kOperationEnabled) return;
  // The old mode's motion ends on the profile deceleration; the new one starts from there.
  const double stop_at = StopPosition(parameters_.profile_deceleration);
  plan_.Stop(plan_.Current(), parameters_.profile_deceleration);
  profile_position_.Reset(ClampToInt32(ToUser(stop_at)));
  profile_velocity_.Reset();
  halted_ = false;
  homing_.Abort();
}

void DriveAxis::StopAtOnce() {
  // Holding at the actual position rather than the demanded one also removes the lag between them,
  // so the axis does not creep on after the stop.
  plan_.Hold(actual_position_);
}

void DriveAxis::OperateProfilePosition(const AxisCommand& command, bool new_set_point, bool halt) {
  const uint16_t cw = command.control_word;
  // Acting only when halt changes means the stop ramp is planned once and not again in every cycle
  // the bit is held.
  if (halt && !halted_) {
    halted_ = true;
    if (!setup_.halt_resumes_move) {
      // The abandoned target is gone: a relative move counts from where the axis comes to rest.
      profile_position_.EndMoveAt(ClampToInt32(ToUser(StopPosition(HaltDeceleration()))));
      profile_position_.ended_by_halt = true;
    }
    plan_.Stop(plan_.Current(), HaltDeceleration());
  } else if (!halt && halted_) {
    // The flag is cleared first because StartMove plans nothing while it is set. A move is still
    // active here if the halt kept it or if a set point arrived during the halt.
    halted_ = false;
    if (profile_position_.move_active) StartMove(profile_position_.active_target);
  }
  if (new_set_point && !profile_position_.buffer_full) {
    // A relative target counts from the last accepted target, not from the current position. With
    // a last target of 1000, two steps of +500 give 1500 and then 2000, even if the first is still
    // under way. The 64-bit base lets a sum beyond int32 saturate instead of wrapping.
    const int64_t base = (cw & cia402::cw::kRelative) ? profile_position_.last_target : 0;
    int32_t target = ClampToInt32(base + command.target_position);
    profile_position_.position_limited = false;
    // Software limits apply only when the minimum lies below the maximum, which std::clamp needs
    // as well. Equal or reversed limits switch them off.
    if (parameters_.software_limit_min < parameters_.software_limit_max) {
      const int32_t clamped =
          std::clamp(target, parameters_.software_limit_min, parameters_.software_limit_max);
      profile_position_.position_limited = clamped != target;
      target = clamped;
    }
    profile_position_.last_target = target;
    // A set point that may not interrupt the running move waits in the single buffer place, and
    // Move starts it when that move finishes. While the place is taken, further set points are
    // neither accepted nor stored.
    if (!profile_position_.move_active || (cw & cia402::cw::kChangeSetImmediately)) {
      StartMove(target);
    } else {
      profile_position_.buffered_target = target;
      profile_position_.buffer_full = true;
    }
    profile_position_.set_point_acknowledged = true;
  }
  // The acknowledge bit falls only when the master has dropped its bit and the buffer is free, so
  // a low bit tells the master that another set point will be accepted.
  if ((cw & cia402::cw::kNewSetPoint) == 0 && !profile_position_.buffer_full)
    profile_position_.set_point_acknowledged = false;
}

void DriveAxis::StartMove(int32_t user_target) {
  profile_position_.active_target = user_target;
  profile_position_.move_active = true;
  profile_position_.ended_by_halt = false;
  at_limit_ = false;
  // During a halt the target is only recorded; OperateProfilePosition calls again when the halt is
  // released.
  if (halted_) return;
  const double speed = std::min(parameters_.profile_velocity, parameters_.max_profile_velocity);
  plan_.MoveTo(plan_.Current(), ToMachine(user_target), speed, parameters_.profile_acceleration,
               parameters_.profile_deceleration);
}

void DriveAxis::OperateProfileVelocity(const AxisCommand& command, bool halt) {
  const double limit = parameters_.max_profile_velocity;
  const double wanted = VelocitySign() * command.target_velocity;
  // The sign is applied before the limit, so everything from here on is in machine direction. A
  // wanted 1500 with a limit of 1000 runs at 1000 and is reported as limited.
  const double target = std::clamp(wanted, -limit, limit);
  profile_velocity_.limited = target != wanted;
  const double goal = halt ? 0.0 : target;
  const double accel = halt ? HaltDeceleration() : parameters_.profile_acceleration;
  const double decel = halt ? HaltDeceleration() : parameters_.profile_deceleration;
  halted_ = halt;
  // A new ramp is planned only when the goal or a rate has changed. This also keeps an axis that
  // StopAtLimits has stopped at rest while the same command is held, where replanning would drive
  // it on again.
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
    // The return below skips the start test, and ApplyCommand has already recorded the control
    // word. A start edge that comes during a halt is therefore used up, and homing needs a new one
    // afterwards.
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
  // The ramp is planned only if Abort reports that it ended something, since this can be called in
  // every cycle while the start bit is low.
  if (homing_.Abort()) plan_.Stop(plan_.Current(), parameters_.homing_acceleration);
}

void DriveAxis::StartHoming() {
  const int method = parameters_.homing_method;
  if (!IsSupportedHomingMethod(method)) {
    FailHoming();
    return;
  }
  homing_.program = HomingProgramFor(method);
  // A method that takes the current position as home needs no motion, so it completes here, before
  // the speed checks that only matter for a search.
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
  // An axis that already stands on the start switch begins with the leg meant for that case;
  // otherwise the program starts at leg 0.
  BeginLeg(SwitchActive(homing_.program.start_switch) ? homing_.program.first_leg_if_active : 0);
}

void DriveAxis::BeginLeg(int leg) {
  homing_.leg = leg;
  homing_.phase = HomingPhase::kSearching;
  const HomingLeg& l = homing_.program.legs[leg];
  // The switch level at the start of the leg is the reference for the edge test in FollowHoming.
  // Without it, a level left over from the previous leg could pass for an edge.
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

void DriveAxis::SetHomeAt(double machine_position) {
  // The origin is placed so that the home point reads as the home offset in user units. With both
  // signs positive, home at machine position 5000 and an offset of 200, the origin becomes 4800
  // and 5000 reads as 200.
  origin_ = machine_position -
            PositionSign() * setup_.home_offset_sign * static_cast<double>(parameters_.home_offset);
  // Stored targets counted from the old origin, so they are replaced by the present demand in the
  // new units. Otherwise the next relative move would start from a meaningless number. The origin
  // must be set first, as ToUser uses it.
  profile_position_.active_target = ClampToInt32(ToUser(plan_.Current().position));
  profile_position_.last_target = profile_position_.active_target;
}

// Runs after Move has updated the actual position and advances the homing program by at most one
// step per cycle: wait for standstill, look for the leg's switch edge, then check whether the way
// ahead is closed.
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
  // The leg ends on a change to the wanted level, not on the level itself. If the switch already
  // has that level when the leg begins, it must first leave it and come back.
  const bool edge = level == leg.until_active && homing_.level != leg.until_active;
  homing_.level = level;
  if (edge) {
    if (leg.final) {
      // Home is taken from the configured switch position, not from where the axis was when the
      // cycle noticed it. With a switch at 1000 and detection at 1003, home is still 1000, so the
      // result does not depend on speed or cycle time.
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
          // Picks the edge of the switch that was crossed. Moving in the positive direction, the
          // axis enters at the low edge and leaves at the high one; in the negative direction it
          // is the other way round.
          at = ((leg.direction > 0) != leg.until_active) ? s.home_switch_high : s.home_switch_low;
          break;
        case HomingSwitch::kEndStop:
          at = leg.direction > 0 ? s.end_stop_positive : s.end_stop_negative;
          // Against an end stop the demand has run past the actual position. It is pulled back
          // before SetHomeAt, which takes the new targets from the demand.
          StopAtOnce();
          break;
      }
      SetHomeAt(at);
      homing_.status = HomingStatus::kAttainedMoving;
      plan_.Stop(plan_.Current(), parameters_.homing_acceleration);
      // If the axis is already at rest, as after an end stop, homing completes in this cycle
      // rather than the next.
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
  // The axis has reached the limit switch in its direction of travel while looking for something
  // else. A program that allows for this names the leg to go on with, and a negative index means
  // the search has failed.
  if (leg.until != ahead && SwitchActive(ahead)) {
    if (leg.on_limit_ahead >= 0) {
      homing_.phase = HomingPhase::kStopping;
      homing_.next_leg = leg.on_limit_ahead;
      plan_.Stop(plan_.Current(), parameters_.homing_acceleration);
    } else {
      FailHoming();
    }
  } else if (blocked) {
    // The demand is set to the blocked position first, so the ramp in FailHoming starts from
    // standstill and does not go on pushing against the stop.
    StopAtOnce();
    FailHoming();
  }
}

// Switches are worked out from the actual position in machine units, and one that is not fitted
// never reads as active. The end stop instead uses the blocked flags, which Move renews each
// cycle.
bool DriveAxis::SwitchActive(HomingSwitch which) const {
  const AxisSwitches& s = setup_.switches;
  const double x = actual_position_;
  switch (which) {
    case HomingSwitch::kNegativeLimit:
      return s.has_negative_limit && x <= s.negative_limit;
    case HomingSwitch::kPositiveLimit:
      return s.has_positive_limit && x >= s.positive_limit;
    case HomingSwitch::kHomeSwitch:
      return s.has_home_switch && x >= s.home_switch_low && x <= s.home_switch_high;
    case HomingSwitch::kEndStop:
      return blocked_negative_ || blocked_positive_;
  }
  return false;
}

void DriveAxis::Move(const CycleTiming& timing) {
  const bool powered = power_ == PowerState::kOperationEnabled ||
                       power_ == PowerState::kQuickStopActive ||
                       power_ == PowerState::kFaultReactionActive;
  // Without power the plan is not advanced and the position stays put. Clearing the timer and
  // flags keeps an old following error or blockage from carrying over to the next enable.
  if (!powered) {
    actual_velocity_ = 0;
    following_error_time_ = 0;
    blocked_negative_ = blocked_positive_ = false;
    return;
  }
  const MotionSample& demand = plan_.Advance(timing.dt);
  const double previous = actual_position_;
  // The actual position closes a fixed share of its gap to the demand each cycle. With a follow of
  // 0.5 and a demand held at 100, it goes from 0 to 50 and then to 75.
  double next = actual_position_ + (demand.position - actual_position_) * timing.follow;
  const AxisSwitches& s = setup_.switches;
  // Blocked means that the demand lies beyond the stop and the axis has got there. Standing
  // exactly on the stop with the demand there too does not count.
  blocked_negative_ = next <= s.end_stop_negative && demand.position < s.end_stop_negative;
  blocked_positive_ = next >= s.end_stop_positive && demand.position > s.end_stop_positive;
  next = std::clamp(next, s.end_stop_negative, s.end_stop_positive);
  actual_position_ = next;
  // Velocity comes from the position after clamping, so an axis held by an end stop reads zero
  // however fast the demand runs.
  actual_velocity_ = (next - previous) * timing.per_dt;

  if (power_ == PowerState::kOperationEnabled && !leaving_) StopAtLimits();
  if (power_ == PowerState::kOperationEnabled) {
    // The halt test is needed because a halt ramp also finishes the plan, and that must not count
    // as arriving at the target or start the buffered move.
    if (mode_ == cia402::mode::kProfilePosition && profile_position_.move_active && !halted_ &&
        plan_.Finished()) {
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
    // The error has to last without a break, as one cycle inside the window resets the timer. With
    // a time-out of 10 ms and a 1 ms cycle, the eleventh cycle raises the fault.
    if (following_error_time_ * 1000.0 > parameters_.following_timeout_ms + 1e-9) {
      RaiseFault(kFollowingErrorCode);
    }
  } else {
    following_error_time_ = 0;
  }
}

void DriveAxis::StopAtLimits() {
  const MotionSample& now = plan_.Current();
  // At zero velocity there is no direction to judge. Homing is left out because it runs onto the
  // switches on purpose and FollowHoming deals with them.
  if (now.velocity == 0 ||
      (mode_ != cia402::mode::kProfilePosition && mode_ != cia402::mode::kProfileVelocity)) {
    return;
  }
  // Only the limit in the direction of travel stops the axis, so it can still be driven off a
  // switch the other way.
  bool stop = now.velocity < 0 ? SwitchActive(HomingSwitch::kNegativeLimit)
                               : SwitchActive(HomingSwitch::kPositiveLimit);
  double decel = parameters_.quick_stop_deceleration;
  // The full int32 range (the default) means no software limits: nothing to work out.
  const bool software_limits =
      parameters_.software_limit_min < parameters_.software_limit_max &&
      (parameters_.software_limit_min != std::numeric_limits<int32_t>::min() ||
       parameters_.software_limit_max != std::numeric_limits<int32_t>::max());
  // Profile position needs no such check, since its targets are clamped to the software limits
  // when they are accepted.
  if (!stop && mode_ == cia402::mode::kProfileVelocity && software_limits) {
    // Profile velocity brakes so as to come to rest on the software limit.
    decel = parameters_.profile_deceleration;
    const double stop_at = ToUser(StopPosition(decel));
    const double user_velocity = PositionSign() * now.velocity;
    // Braking begins once the predicted rest point reaches the limit. With a limit of 10000, a
    // velocity of 2000 and a deceleration of 10000, the distance is 200, so the ramp starts at
    // 9800.
    stop = (user_velocity > 0 && stop_at >= parameters_.software_limit_max) ||
           (user_velocity < 0 && stop_at <= parameters_.software_limit_min);
  }
  if (!stop) return;
  at_limit_ = true;
  if (mode_ == cia402::mode::kProfilePosition) {
    // The move gives up its target for the point where the quick-stop ramp ends, as the old target
    // can no longer be reached.
    profile_position_.EndMoveAt(ClampToInt32(ToUser(StopPosition(decel))));
  }
  plan_.Stop(now, decel);
}

// Takes at most one transition per cycle. The leaving ramp is tested first, since it runs while
// the state still reads operation enabled.
void DriveAxis::AutomaticTransitions() {
  if (power_ == PowerState::kNotReadyToSwitchOn) {
    // Transitions 0 and 1: one cycle of self-test after power-on.
    if (self_tested_) power_ = PowerState::kSwitchOnDisabled;
    self_tested_ = true;
  } else if (leaving_ && plan_.AtRest()) {
    LeaveOperation(leaving_to_);
  } else if (power_ == PowerState::kQuickStopActive && plan_.AtRest() &&
             parameters_.quick_stop_option <= 4) {
    LeaveOperation(PowerState::kSwitchOnDisabled);
  } else if (power_ == PowerState::kFaultReactionActive && plan_.AtRest()) {
    StopAtOnce();
    power_ = PowerState::kFault;
  }
}

uint16_t DriveAxis::ComputeStatusWord() const {
  namespace sw = cia402::sw;
  uint16_t status = cia402::EncodeStatus(power_);
  if (power_ == PowerState::kQuickStopActive && plan_.AtRest()) status |= sw::kTargetReached;
  if (power_ != PowerState::kOperationEnabled) return status;
  switch (mode_) {
    case cia402::mode::kProfilePosition: {
      const double actual_user = ToUser(actual_position_);
      // During or after a halt, target reached means standstill. Otherwise it needs no move active
      // or waiting and an actual position inside the window, so it can come later than the end of
      // the plan when the axis lags.
      const bool reached = halted_ || profile_position_.ended_by_halt
                               ? plan_.AtRest()
                               : !profile_position_.move_active && !profile_position_.buffer_full &&
                                     std::abs(actual_user - profile_position_.active_target) <=
                                         parameters_.position_window;
      if (reached) status |= sw::kTargetReached;
      if (profile_position_.set_point_acknowledged) status |= sw::kOperationSpecific12;
      if (profile_position_.position_limited || at_limit_ || LimitSwitchActive() ||
          parameters_.profile_velocity > parameters_.max_profile_velocity) {
        status |= sw::kInternalLimit;
      }
      if (following_error_time_ > 0) status |= sw::kOperationSpecific13;
      break;
    }
    case cia402::mode::kProfileVelocity: {
      // Goal and actual velocity are both in machine direction, so they compare without a sign
      // change. A halted axis is measured against zero.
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
    case cia402::mode::kHoming:
      // Bits 10, 12 and 13 together tell the master how homing stands: none while searching, 12
      // alone when home is found but the axis still brakes, and 10 with 12 when it is done. A
      // failure shows 13, joined by 10 at standstill.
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
  feedback_.status_word =
      static_cast<uint16_t>(ComputeStatusWord() | (warning_ ? cia402::sw::kWarning : 0));
  double position = ToUser(actual_position_);
  // Noise goes only into the reported position. Switches, following error and target reached use
  // the true one, so it cannot disturb the motion.
  if (setup_.position_noise > 0) position += setup_.position_noise * NextNoise();
  feedback_.position_actual = ClampToInt32(position);
  feedback_.velocity_actual = ClampToInt32(VelocitySign() * actual_velocity_);
  feedback_.mode_display = mode_;
}

int32_t DriveAxis::PositionDemand() const {
  return ClampToInt32(ToUser(plan_.Current().position));
}

int32_t DriveAxis::VelocityDemand() const {
  return ClampToInt32(VelocitySign() * plan_.Current().velocity);
}

int32_t DriveAxis::FollowingError() const {
  // The origin cancels out in a difference of two machine positions, so only the sign is applied.
  return ClampToInt32(PositionSign() * (plan_.Current().position - actual_position_));
}

bool DriveAxis::LimitSwitchActive() const {
  return SwitchActive(HomingSwitch::kNegativeLimit) || SwitchActive(HomingSwitch::kPositiveLimit);
}

uint32_t DriveAxis::DigitalInputs() const {
  // The inputs are packed as bit 0 negative limit, bit 1 positive limit and bit 2 home switch. An
  // axis on both the positive limit and the home switch reads 6.
  return (SwitchActive(HomingSwitch::kNegativeLimit) ? 1u : 0u) |
         (SwitchActive(HomingSwitch::kPositiveLimit) ? 2u : 0u) |
         (SwitchActive(HomingSwitch::kHomeSwitch) ? 4u : 0u);
}

double DriveAxis::ToUser(double machine_position) const {
  // ToMachine undoes this because applying a sign of 1 or -1 twice changes nothing. With an origin
  // of 4800 and a sign of -1, machine 5000 reads as -200 and converts back to 5000.
  return PositionSign() * (machine_position - origin_);
}

double DriveAxis::ToMachine(double user_position) const {
  return origin_ + PositionSign() * user_position;
}

double DriveAxis::HaltDeceleration() const {
  return parameters_.halt_option == 2 ? parameters_.quick_stop_deceleration
                                      : parameters_.profile_deceleration;
}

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
