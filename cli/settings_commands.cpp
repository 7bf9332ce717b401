// profile and homing: the panel's "Axis Config" and "Home Config" reads and writes.
#include "cli/command_handlers.h"

namespace vexo_cli::handlers {

// Works on the command's first axis only, and takes it with front() untested, so the caller must
// supply at least one. The values are printed only when both reads succeeded, so the output never
// mixes read values with the zeros the variables start from.
ExitStatus ProfileRead(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const int32_t d = axis.number;
  int32_t ErrCode = 0;
  int32_t speed = 0, acceleration = 0, deceleration = 0, target = 0;
  // Both reads run, as in the panel; each failure is reported by itself.
  const bool env =
      Reported(session.Drive().GetSpeedEnv(d, &speed, &acceleration, &deceleration, &ErrCode),
               "GetSpeedEnv", ErrCode, streams);
  // Kept as a statement of its own: joined to the first read by &&, it would be skipped whenever
  // that one failed, and its own failure would go unreported.
  const bool velocity = Reported(session.Drive().GetTargetVelocity(d, &target, &ErrCode),
                                 "GetTargetVelocity", ErrCode, streams);
  if (!env || !velocity) return ExitStatus::kOperationFailed;
  Json json = AxisJson(axis);
  json["command"] = "profile read";
  PrintValues(command, streams, json, AxisLabel(axis) + " profile",
              {{"Work Speed", "profile_velocity", speed},
               {"Acceleration", "profile_acceleration", acceleration},
               {"Deceleration", "profile_deceleration", deceleration},
               {"Target Velocity", "target_velocity", target}});
  return ExitStatus::kSuccess;
}

// Handles two independent groups, the speed envelope and the target velocity, and collects in
// written what was sent. The list is printed only at the end, so a failure prints no values. An
// envelope already written is not taken back when SetTargetVelocity then fails.
ExitStatus ProfileWrite(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const SixAxisDrive& drive = session.Drive();
  const int32_t d = axis.number;
  int32_t ErrCode = 0;
  std::vector<NamedValue> written;
  if (command.profile_velocity || command.profile_acceleration || command.profile_deceleration) {
    // The three travel together; the ones not given keep what the drive holds.
    int32_t speed = 0, acceleration = 0, deceleration = 0;
    // SetSpeedEnv takes all three values at once, so the current ones are needed first. Going on
    // after a failed read would send zeros for the options not given.
    if (!Reported(drive.GetSpeedEnv(d, &speed, &acceleration, &deceleration, &ErrCode),
                  "GetSpeedEnv", ErrCode, streams)) {
      return ExitStatus::kOperationFailed;
    }
    // With 1000, 500, 500 in the drive and only an acceleration of 800 given, 1000, 800, 500 is
    // sent. A given 0 counts as given, because value_or tests presence, not the number.
    speed = command.profile_velocity.value_or(speed);
    acceleration = command.profile_acceleration.value_or(acceleration);
    deceleration = command.profile_deceleration.value_or(deceleration);
    if (!Reported(drive.SetSpeedEnv(d, speed, acceleration, deceleration, &ErrCode), "SetSpeedEnv",
                  ErrCode, streams)) {
      return ExitStatus::kOperationFailed;
    }
    // Lists all three as sent, including those kept from the drive.
    written = {{"Work Speed", "profile_velocity", speed},
               {"Acceleration", "profile_acceleration", acceleration},
               {"Deceleration", "profile_deceleration", deceleration}};
  }
  if (command.target_velocity) {
    if (!Reported(drive.SetTargetVelocity(d, *command.target_velocity, &ErrCode),
                  "SetTargetVelocity", ErrCode, streams)) {
      return ExitStatus::kOperationFailed;
    }
    written.push_back({"Target Velocity", "target_velocity", *command.target_velocity});
  }
  // When no option was given, neither block ran: the drive was not accessed, the list is empty and
  // the result is still success.
  Json json = AxisJson(axis);
  json["command"] = "profile write";
  PrintValues(command, streams, json, AxisLabel(axis) + " profile written", written);
  return ExitStatus::kSuccess;
}

ExitStatus HomingRead(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const int32_t d = axis.number;
  int32_t ErrCode = 0;
  // Sixteen bits wide because GetHomeMode writes through this pointer; the speeds and the
  // acceleration are 32-bit.
  int16_t method = 0;
  int32_t switch_speed = 0, zero_speed = 0, acceleration = 0;
  const bool mode =
      Reported(session.Drive().GetHomeMode(d, &method, &ErrCode), "GetHomeMode", ErrCode, streams);
  const bool env = Reported(
      session.Drive().GetHomeSpeedEnv(d, &switch_speed, &zero_speed, &acceleration, &ErrCode),
      "GetHomeSpeedEnv", ErrCode, streams);
  if (!mode || !env) return ExitStatus::kOperationFailed;
  Json json = AxisJson(axis);
  json["command"] = "homing read";
  PrintValues(command, streams, json, AxisLabel(axis) + " homing",
              {{"Home Method", "method", method},
               {"Home W-Speed", "switch_speed", switch_speed},
               {"Home S-Speed", "zero_speed", zero_speed},
               {"Home Acc/Dec", "acceleration", acceleration}});
  return ExitStatus::kSuccess;
}

// Sends the method first and the speeds after it, each group only if one of its options is
// present. A failure in the second group leaves the new method in the drive, though nothing is
// printed as written.
ExitStatus HomingWrite(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const SixAxisDrive& drive = session.Drive();
  const int32_t d = axis.number;
  int32_t ErrCode = 0;
  std::vector<NamedValue> written;
  if (command.home_method) {
    // Needs no read beforehand, since the method is sent alone and no other setting could be
    // overwritten with it.
    if (!Reported(drive.SetHomeMode(d, *command.home_method, &ErrCode), "SetHomeMode", ErrCode,
                  streams)) {
      return ExitStatus::kOperationFailed;
    }
    written.push_back({"Home Method", "method", *command.home_method});
  }
  if (command.switch_speed || command.zero_speed || command.homing_acceleration) {
    int32_t switch_speed = 0, zero_speed = 0, acceleration = 0;
    if (!Reported(drive.GetHomeSpeedEnv(d, &switch_speed, &zero_speed, &acceleration, &ErrCode),
                  "GetHomeSpeedEnv", ErrCode, streams)) {
      return ExitStatus::kOperationFailed;
    }
    // Same merge as in ProfileWrite: giving only a zero speed of 50 while the drive holds 200, 20,
    // 1000 sends 200, 50, 1000.
    switch_speed = command.switch_speed.value_or(switch_speed);
    zero_speed = command.zero_speed.value_or(zero_speed);
    acceleration = command.homing_acceleration.value_or(acceleration);
    if (!Reported(drive.SetHomeSpeedEnv(d, switch_speed, zero_speed, acceleration, &ErrCode),
                  "SetHomeSpeedEnv", ErrCode, streams)) {
      return ExitStatus::kOperationFailed;
    }
    written.push_back({"Home W-Speed", "switch_speed", switch_speed});
    written.push_back({"Home S-Speed", "zero_speed", zero_speed});
    written.push_back({"Home Acc/Dec", "acceleration", acceleration});
  }
  Json json = AxisJson(axis);
  json["command"] = "homing write";
  PrintValues(command, streams, json, AxisLabel(axis) + " homing written", written);
  return ExitStatus::kSuccess;
}

}  // namespace vexo_cli::handlers
