// The axis's CiA 402 power state machine: the commands of the control word, losing the master,
// quick stop, faults and warnings, and the transitions the axis makes on its own.
#include "sim/model/six_axis_drive/drive_axis.h"
#include "sim/model/six_axis_drive/drive_axis_internal.h"

namespace zsim {

using cia402::Command;
using cia402::PowerState;
using drive_axis_internal::ClampToInt32;

void DriveAxis::ApplyPowerCommand(Command command) {
  if (command != Command::kEnableOperation || power_ != PowerState::kSwitchedOn) {
    brake_elapsed_ = 0;
  }
  switch (power_) {
    case PowerState::kSwitchOnDisabled:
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

void DriveAxis::EnterOperationEnabled(bool continue_motion) {
  power_ = PowerState::kOperationEnabled;
  brake_elapsed_ = 0;
  leaving_ = false;
  if (!continue_motion) plan_.Hold(plan_.Current().position);
  halted_ = false;
  at_limit_ = false;
  // The stop ramp in progress (transition 16) ends where the quick-stop deceleration brings it.
  profile_position_.Reset(
      ClampToInt32(ToUser(plan_.AtRest() ? plan_.Current().position
                                         : StopPosition(parameters_.quick_stop_deceleration))));
  profile_velocity_.Reset();
}

void DriveAxis::LeaveOperation(PowerState to) {
  StopAtOnce();
  homing_.EndAtPowerOff();
  profile_position_.CancelSetPoints();
  leaving_ = false;
  power_ = to;
}

void DriveAxis::LeaveOperationByOption(PowerState to, int16_t option) {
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
  if (power_ == PowerState::kFault || power_ == PowerState::kFaultReactionActive) return;
  const bool powered =
      power_ == PowerState::kOperationEnabled || power_ == PowerState::kQuickStopActive;
  error_code_ = code;
  profile_position_.CancelSetPoints();
  homing_.Abort();
  leaving_ = false;
  // The panel's drive always brakes on the quick-stop ramp; a standard one as 0x605E says.
  const int16_t reaction = IsStandard() ? parameters_.fault_reaction_option : 2;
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
  if (power_ != PowerState::kFault && power_ != PowerState::kFaultReactionActive) {
    error_code_ = code;
  }
}

bool DriveAxis::ResetFault() {
  if (power_ != PowerState::kFault) return false;
  power_ = PowerState::kSwitchOnDisabled;
  error_code_ = 0;
  return true;
}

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

}  // namespace zsim
