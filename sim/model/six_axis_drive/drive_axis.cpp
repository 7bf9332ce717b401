// One bus cycle of the axis: the control word goes to the power state machine and to the mode of
// operation; then the servo moves, the automatic transitions run and the feedback is updated.
// The power state machine, the modes, the servo and the status word each have their own file.
#include "sim/model/six_axis_drive/drive_axis.h"

namespace zsim {
namespace {

using cia402::Command;
using cia402::PowerState;

bool IsSupportedMode(int8_t mode) {
  return mode == cia402::mode::kProfilePosition || mode == cia402::mode::kProfileVelocity ||
         mode == cia402::mode::kHoming;
}

}  // namespace

DriveAxis::DriveAxis(const AxisSetup& setup, const AxisParameters& parameters)
    : setup_(setup), parameters_(parameters), noise_state_(setup.noise_seed | 1) {
  plan_.Hold(0);
  UpdateFeedback();
}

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
  const bool new_set_point = (cw & cia402::cw::kNewSetPoint) != 0 &&
                             (previous_control_word_ & cia402::cw::kNewSetPoint) == 0;
  const bool fault_reset = (cw & cia402::cw::kFaultReset) != 0 &&
                           (previous_control_word_ & cia402::cw::kFaultReset) == 0;
  previous_control_word_ = cw;
  command_ = command;

  if (!setup_.stuck && command.mode != mode_ && IsSupportedMode(command.mode)) {
    ChangeMode(command.mode);
  }
  if (fault_reset && warning_) {
    warning_ = false;
    if (power_ != PowerState::kFault) error_code_ = 0;
  }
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

double DriveAxis::HaltDeceleration() const {
  return parameters_.halt_option == 2 ? parameters_.quick_stop_deceleration
                                      : parameters_.profile_deceleration;
}

}  // namespace zsim
