// profile and homing: the panel's "Axis Config" and "Home Config" reads and writes, told with the
// labels and keys of the drive's settings table.
#include "cli/commands/handlers.h"
#include "drive/drive_settings.h"

namespace vexo_cli::handlers {
namespace {

using namespace drive_settings;

// The drive's operations carry every setting in 32 signed bits; an unsigned object's value is
// shown as the object holds it.
NamedValue Named(const DriveSetting& setting, int32_t value) {
  // Widening goes through uint32_t for an unsigned object so that the top bit counts as value, not
  // as sign. A stored -1 is shown as 4294967295 for an unsigned object and stays -1 for a signed
  // one. Casting straight to int64_t would extend the sign and show -1 for both.
  return {setting.label, setting.key,
          setting.object.IsSigned() ? int64_t{value} : int64_t{static_cast<uint32_t>(value)}};
}

}  // namespace

// Takes the first entry of command.axes, so the list must hold at least one axis before the call;
// front() on an empty vector is undefined.
ExitStatus ProfileRead(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const int32_t axis_number = axis.number;
  int32_t error_code = 0;
  int32_t speed = 0, acceleration = 0, deceleration = 0, target = 0;
  // Both reads run, as in the panel; each failure is reported by itself.
  const bool env = SucceededOrReported(
      session.Drive().GetSpeedEnv(axis_number, &speed, &acceleration, &deceleration, &error_code),
      "GetSpeedEnv", error_code, streams);
  const bool velocity =
      SucceededOrReported(session.Drive().GetTargetVelocity(axis_number, &target, &error_code),
                          "GetTargetVelocity", error_code, streams);
  // The two results are kept in variables and tested only here, because joining the calls with &&
  // would skip the second read when the first fails. Returning before the print also keeps the
  // zeros that the variables start with from being shown as readings.
  if (!env || !velocity) return ExitStatus::kOperationFailed;
  Json json = AxisJson(axis);
  json["command"] = "profile read";
  PrintValues(command.json, streams, json, AxisLabel(axis) + " profile",
              {Named(kWorkSpeed, speed), Named(kAcceleration, acceleration),
               Named(kDeceleration, deceleration), Named(kTargetVelocity, target)});
  return ExitStatus::kSuccess;
}

// Handles two independent groups in a fixed order: first speed, acceleration and deceleration,
// then the target velocity. Either may be absent. A failed call returns at once, so a group
// already written stays in the drive although no list of written values is printed.
ExitStatus ProfileWrite(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const SixAxisDrive& drive = session.Drive();
  const int32_t axis_number = axis.number;
  int32_t error_code = 0;
  std::vector<NamedValue> written;
  if (command.profile_velocity || command.profile_acceleration || command.profile_deceleration) {
    // The three travel together; the ones not given keep what the drive holds.
    int32_t speed = 0, acceleration = 0, deceleration = 0;
    // The current values must be read before the write, since SetSpeedEnv takes all three at once.
    // If this read fails nothing is written, because the zeros in the variables would otherwise
    // replace the settings that the user did not name.
    if (!SucceededOrReported(
            drive.GetSpeedEnv(axis_number, &speed, &acceleration, &deceleration, &error_code),
            "GetSpeedEnv", error_code, streams)) {
      return ExitStatus::kOperationFailed;
    }
    // Each option given replaces the value just read. If the drive holds 1000, 2000 and 3000 and
    // only an acceleration of 5000 is given, the write carries 1000, 5000 and 3000.
    speed = command.profile_velocity.value_or(speed);
    acceleration = command.profile_acceleration.value_or(acceleration);
    deceleration = command.profile_deceleration.value_or(deceleration);
    if (!SucceededOrReported(
            drive.SetSpeedEnv(axis_number, speed, acceleration, deceleration, &error_code),
            "SetSpeedEnv", error_code, streams)) {
      return ExitStatus::kOperationFailed;
    }
    // Lists all three values sent, including those merely carried over from the drive. Plain
    // assignment is enough because the list is still empty at this point.
    written = {Named(kWorkSpeed, speed), Named(kAcceleration, acceleration),
               Named(kDeceleration, deceleration)};
  }
  // The target velocity is a single value with its own call, so it needs no read beforehand. Its
  // entry is appended to keep the ones from the first group.
  if (command.target_velocity) {
    if (!SucceededOrReported(
            drive.SetTargetVelocity(axis_number, *command.target_velocity, &error_code),
            "SetTargetVelocity", error_code, streams)) {
      return ExitStatus::kOperationFailed;
    }
    written.push_back(Named(kTargetVelocity, *command.target_velocity));
  }
  Json json = AxisJson(axis);
  json["command"] = "profile write";
  // If no option was given, neither block has run, and this prints an empty list and reports
  // success.
  PrintValues(command.json, streams, json, AxisLabel(axis) + " profile written", written);
  return ExitStatus::kSuccess;
}

ExitStatus HomingRead(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const int32_t axis_number = axis.number;
  int32_t error_code = 0;
  // The method is read into 16 signed bits and widened by Named's int32_t parameter, which keeps
  // its sign.
  int16_t method = 0;
  int32_t switch_speed = 0, zero_speed = 0, acceleration = 0;
  const bool mode =
      SucceededOrReported(session.Drive().GetHomeMode(axis_number, &method, &error_code),
                          "GetHomeMode", error_code, streams);
  const bool env =
      SucceededOrReported(session.Drive().GetHomeSpeedEnv(axis_number, &switch_speed, &zero_speed,
                                                          &acceleration, &error_code),
                          "GetHomeSpeedEnv", error_code, streams);
  // As in ProfileRead, both reads have already run by now, and one failure is enough to suppress
  // the whole listing.
  if (!mode || !env) return ExitStatus::kOperationFailed;
  Json json = AxisJson(axis);
  json["command"] = "homing read";
  PrintValues(command.json, streams, json, AxisLabel(axis) + " homing",
              {Named(kHomeMethod, method), Named(kHomeSwitchSpeed, switch_speed),
               Named(kHomeZeroSpeed, zero_speed), Named(kHomeAcceleration, acceleration)});
  return ExitStatus::kSuccess;
}

// Writes the homing method first and then the speeds with the acceleration, each group only if
// asked for. If the second group fails, the new method remains in the drive and only the failure
// is reported.
ExitStatus HomingWrite(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const SixAxisDrive& drive = session.Drive();
  const int32_t axis_number = axis.number;
  int32_t error_code = 0;
  std::vector<NamedValue> written;
  if (command.home_method) {
    if (!SucceededOrReported(drive.SetHomeMode(axis_number, *command.home_method, &error_code),
                             "SetHomeMode", error_code, streams)) {
      return ExitStatus::kOperationFailed;
    }
    written.push_back(Named(kHomeMethod, *command.home_method));
  }
  // One of the three options is enough to start the read, merge and write, because SetHomeSpeedEnv
  // takes them together.
  if (command.switch_speed || command.zero_speed || command.homing_acceleration) {
    int32_t switch_speed = 0, zero_speed = 0, acceleration = 0;
    if (!SucceededOrReported(drive.GetHomeSpeedEnv(axis_number, &switch_speed, &zero_speed,
                                                   &acceleration, &error_code),
                             "GetHomeSpeedEnv", error_code, streams)) {
      return ExitStatus::kOperationFailed;
    }
    switch_speed = command.switch_speed.value_or(switch_speed);
    zero_speed = command.zero_speed.value_or(zero_speed);
    acceleration = command.homing_acceleration.value_or(acceleration);
    if (!SucceededOrReported(
            drive.SetHomeSpeedEnv(axis_number, switch_speed, zero_speed, acceleration, &error_code),
            "SetHomeSpeedEnv", error_code, streams)) {
      return ExitStatus::kOperationFailed;
    }
    // These are appended, not assigned as in ProfileWrite, because the list may already hold the
    // homing method.
    written.push_back(Named(kHomeSwitchSpeed, switch_speed));
    written.push_back(Named(kHomeZeroSpeed, zero_speed));
    written.push_back(Named(kHomeAcceleration, acceleration));
  }
  Json json = AxisJson(axis);
  json["command"] = "homing write";
  PrintValues(command.json, streams, json, AxisLabel(axis) + " homing written", written);
  return ExitStatus::kSuccess;
}

}  // namespace vexo_cli::handlers
