// The panel's motion commands (servo, moves, homing, stops) and the waits that follow them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "cia402/cia402.h"
#include "cia402/hex_word.h"
#include "cia402/object_table.h"
#include "cli/commands/handlers.h"
#include "cli/drive_io/axis_reading.h"
#include "cli/drive_io/error_text.h"
#include "cli/drive_io/motion_wait.h"
#include "cli/drive_io/object_access.h"
#include "cli/drive_io/poll.h"
#include "drive/drive_settings.h"
#include "drive/failure_text.h"
#include "platform/winapi/clock.h"
#include "sdk/ecat_sdk.h"

namespace vexo_cli::handlers {
namespace {

std::function<void(const WaitProgress&)> ProgressLine(Streams& streams,
                                                      std::optional<int32_t> target) {
  if (!streams.progress) return {};
  return [&streams, target](const WaitProgress& progress) {
    std::ostringstream line;
    line << "\r  position " << OrDash(progress.position);
    if (target && progress.position) {
      line << "  left " << (static_cast<int64_t>(*target) - *progress.position);
    }
    line << "  velocity " << OrDash(progress.velocity) << "  " << progress.elapsed_ms << " ms    ";
    streams.err << line.str() << std::flush;
  };
}

void EndProgressLine(Streams& streams) {
  if (streams.progress) streams.err << '\r' << std::string(72, ' ') << '\r' << std::flush;
}

constexpr uint32_t kConfirmPollMillis = 5;
// How long a drive may take to show that it took a halt or a quick stop (a few bus cycles).
constexpr uint32_t kConfirmMillis = 200;

// A motion command means something only to an axis in operation enabled: anything else is
// refused before a word is written, with the state the axis is in.
ExitStatus RequireOperationEnabled(const Command& command, const NetworkSession& session,
                                   Streams& streams, Json json) {
  const AxisRef& axis = command.axes.front();
  int32_t error_code = 0;
  uint16_t status_word = 0;
  if (!SucceededOrReported(session.Drive().StGetMotFlag(axis.number, &status_word, &error_code),
                           "StGetMotFlag", error_code, streams)) {
    return ExitStatus::kOperationFailed;
  }
  if (cia402::DecodePowerState(status_word) == cia402::PowerState::kOperationEnabled) {
    return ExitStatus::kSuccess;
  }
  streams.err << AxisLabel(axis) << " is not in operation enabled (" << StatusPhrase(status_word)
              << "): nothing was sent\n";
  if (command.json) {
    json["result"] = "not enabled";
    json["status_word"] = cia402::HexWord(status_word);
    PrintJson(streams.out, json);
  }
  return ExitStatus::kOperationFailed;
}

// Waits for a started motion or servo change and reports how it ended.
ExitStatus WaitAndReport(const Command& command, const NetworkSession& session, Streams& streams,
                         Json json, const std::string& started_text, WaitOptions options,
                         std::optional<int32_t> progress_target) {
  const int32_t axis_number = command.axes.front().number;
  options.timeout_ms = command.timeout_ms;
  // Only a motion is worth a progress line; a servo change takes a few cycles.
  const bool motion =
      options.goal != WaitGoal::kOperationEnabled && options.goal != WaitGoal::kOperationDisabled;
  if (motion) options.progress = ProgressLine(streams, progress_target);
  const WaitResult result = WaitForAxis(session.Drive(), axis_number, options);
  if (motion) EndProgressLine(streams);
  if (result.status != ExitStatus::kSuccess) streams.err << result.message << '\n';

  AxisReading reading;
  if (result.status == ExitStatus::kSuccess) {
    reading = ReadAxis(session.Drive(), command.axes.front());
    for (const std::string& failure : reading.failures) streams.err << failure << '\n';
  }
  json["result"] = result.outcome;
  json["elapsed_ms"] = result.elapsed_ms;
  json["status_word"] = cia402::HexWord(result.status_word);
  if (result.status == ExitStatus::kSuccess) {
    json["command_position"] = reading.command_position ? Json(*reading.command_position) : Json();
    json["feedback_position"] =
        reading.feedback_position ? Json(*reading.feedback_position) : Json();
    json["feedback_velocity"] =
        reading.feedback_velocity ? Json(*reading.feedback_velocity) : Json();
  }
  if (command.json) {
    PrintJson(streams.out, json);
  } else {
    streams.out << started_text << ": " << result.outcome;
    if (result.status == ExitStatus::kSuccess && !command.axes.front().sdk) {
      streams.out << " after " << result.elapsed_ms << " ms, position "
                  << OrDash(reading.feedback_position) << ", velocity "
                  << OrDash(reading.feedback_velocity);
    }
    streams.out << '\n' << std::flush;
  }
  if (result.status == ExitStatus::kSuccess && !reading.failures.empty()) {
    return ExitStatus::kOperationFailed;
  }
  return result.status;
}

}  // namespace

ExitStatus Servo(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const char* const failure_format = ServoFailureFormat(command.on);
  int32_t error_code = 0;
  Json json = AxisJson(axis);
  json["command"] = command.on ? "servo on" : "servo off";
  if (command.on && !axis.sdk) {
    // A quick stop ends a velocity move but leaves its target velocity in the output image, and
    // the axis would run at it again the moment it is enabled: enabling must never start a
    // motion the script did not ask for, so the target velocity goes to 0 first. (A warning
    // would come too late: the axis already moves when a person or a script reads it.)
    const auto in = SnapshotInputs(session.Drive(), axis.number);
    const auto out = session.Drive().GetAxisOutputImage(axis.number - 1);
    if (in && out && in->mode_display == cia402::mode::kProfileVelocity &&
        cia402::DecodePowerState(in->status_word) != cia402::PowerState::kOperationEnabled &&
        out->TargetVelocity() != 0) {
      const int32_t cleared = out->TargetVelocity();
      if (!SucceededOrReported(session.Drive().SetTargetVelocity(axis.number, 0, &error_code),
                               "SetTargetVelocity", error_code, streams)) {
        return ExitStatus::kOperationFailed;
      }
      json["target_velocity_cleared"] = cleared;
      streams.err << AxisLabel(axis) << ": target velocity " << cleared
                  << " set to 0 before enabling, so that the velocity move that was stopped "
                     "does not start again\n";
    }
  }
  const int32_t ok = axis.sdk
                         ? ecmSxCtl_SetSvon(kNetwork, axis.number, command.on ? 1 : 0, &error_code)
                         : session.Drive().SetSvon(axis.number, command.on ? 1 : 0, &error_code);
  if (ok == 0) {
    char text[96];
    std::snprintf(text, sizeof(text), failure_format, static_cast<int>(error_code));
    streams.err << text;
    const std::string meaning = CodeMeaning(error_code);
    if (!meaning.empty()) streams.err << " (" << meaning << ")";
    streams.err << '\n';
    return ExitStatus::kOperationFailed;
  }
  const std::string text = AxisLabel(axis) + ": servo " + (command.on ? "on" : "off");
  if (axis.sdk) {
    // The SDK's own servo call returns once the servo shows the new state.
    json["result"] = command.on ? "operation enabled" : "operation disabled";
    PrintResult(command.json, streams, json, text);
    return ExitStatus::kSuccess;
  }
  // The drive takes the command word by word; the tool reports success only once the status word
  // shows it, so that a script never goes on with an axis that did not follow.
  WaitOptions options;
  options.goal = command.on ? WaitGoal::kOperationEnabled : WaitGoal::kOperationDisabled;
  return WaitAndReport(command, session, streams, json, text, options, std::nullopt);
}

ExitStatus Move(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const SixAxisDrive& drive = session.Drive();
  const int32_t axis_number = axis.number;
  int32_t error_code = 0;
  Json json = AxisJson(axis);
  static constexpr const char* kNames[] = {"move rel", "move abs", "move vel"};
  json["command"] = kNames[static_cast<int>(command.move_kind)];
  if (const ExitStatus enabled = RequireOperationEnabled(command, session, streams, json);
      enabled != ExitStatus::kSuccess) {
    return enabled;
  }
  std::string text;
  WaitOptions options;
  std::optional<int32_t> progress_target;
  switch (command.move_kind) {
    case MoveKind::kRelative: {
      // Where the move must end: the demand position at the start plus the distance. The wait
      // compares with it, so a set-point the drive ignored does not end on the target-reached
      // bit of the move before.
      int32_t before = 0;
      if (command.wait &&
          !SucceededOrReported(drive.StGetPosition(axis_number, 0, &before, &error_code),
                               "StGetPosition", error_code, streams)) {
        return ExitStatus::kOperationFailed;
      }
      if (!SucceededOrReported(drive.MoveStart(axis_number, command.value, &error_code),
                               "MoveStart", error_code, streams)) {
        return ExitStatus::kOperationFailed;
      }
      json["distance"] = command.value;
      text = AxisLabel(axis) + ": relative move by " + std::to_string(command.value);
      options.goal = WaitGoal::kTargetReached;
      if (command.wait) {
        const int64_t target = int64_t{before} + command.value;
        options.target_value = static_cast<int32_t>(
            std::clamp<int64_t>(target, drive_settings::kInt32Min, drive_settings::kInt32Max));
        json["target"] = *options.target_value;
        progress_target = options.target_value;
      }
      break;
    }
    case MoveKind::kAbsolute:
      if (!SucceededOrReported(drive.MoveToStart(axis_number, command.value, &error_code),
                               "MoveToStart", error_code, streams)) {
        return ExitStatus::kOperationFailed;
      }
      json["target"] = command.value;
      text = AxisLabel(axis) + ": absolute move to " + std::to_string(command.value);
      options.goal = WaitGoal::kTargetReached;
      options.target_value = command.value;
      progress_target = command.value;
      break;
    case MoveKind::kVelocity:
      // The velocity move runs at the target velocity in the output image; the panel writes it
      // with the axis settings, the tool with the move.
      if (!SucceededOrReported(drive.SetTargetVelocity(axis_number, command.value, &error_code),
                               "SetTargetVelocity", error_code, streams) ||
          !SucceededOrReported(drive.VMoveStart(axis_number, &error_code), "VMoveStart", error_code,
                               streams)) {
        return ExitStatus::kOperationFailed;
      }
      json["velocity"] = command.value;
      text = AxisLabel(axis) + ": velocity move at " + std::to_string(command.value);
      options.goal = WaitGoal::kVelocityReached;
      options.target_value = command.value;
      break;
  }
  if (!command.wait) {
    json["result"] = "started";
    PrintResult(command.json, streams, json, text + " started");
    return ExitStatus::kSuccess;
  }
  return WaitAndReport(command, session, streams, json, text, options, progress_target);
}

ExitStatus Home(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const SixAxisDrive& drive = session.Drive();
  const int32_t axis_number = axis.number;
  int32_t error_code = 0;
  Json json = AxisJson(axis);
  json["command"] = "home";
  if (const ExitStatus enabled = RequireOperationEnabled(command, session, streams, json);
      enabled != ExitStatus::kSuccess) {
    return enabled;
  }
  if (command.home_method &&
      !SucceededOrReported(drive.SetHomeMode(axis_number, *command.home_method, &error_code),
                           "SetHomeMode", error_code, streams)) {
    return ExitStatus::kOperationFailed;
  }
  if (!SucceededOrReported(drive.HomeMoveStart(axis_number, &error_code), "HomeMoveStart",
                           error_code, streams)) {
    return ExitStatus::kOperationFailed;
  }
  json["method"] = command.home_method ? Json(*command.home_method) : Json(nullptr);
  std::string text = AxisLabel(axis) + ": homing";
  if (command.home_method) text += " with method " + std::to_string(*command.home_method);
  if (!command.wait) {
    json["result"] = "started";
    PrintResult(command.json, streams, json, text + " started");
    return ExitStatus::kSuccess;
  }
  WaitOptions options;
  options.goal = WaitGoal::kHomingAttained;
  return WaitAndReport(command, session, streams, json, text, options, std::nullopt);
}

ExitStatus HaltOrQuickStop(const Command& command, const NetworkSession& session,
                           Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const SixAxisDrive& drive = session.Drive();
  const bool halt = command.kind == CommandKind::kHalt;
  Json json = AxisJson(axis);
  json["command"] = halt ? "halt" : "quickstop";
  if (const ExitStatus enabled = RequireOperationEnabled(command, session, streams, json);
      enabled != ExitStatus::kSuccess) {
    return enabled;
  }
  const auto before = SnapshotInputs(drive, axis.number);
  int32_t error_code = 0;
  const int32_t ok =
      halt ? drive.Stop(axis.number, &error_code) : drive.EmgStop(axis.number, &error_code);
  if (!SucceededOrReported(ok, halt ? "Stop" : "EmgStop", error_code, streams)) {
    return ExitStatus::kOperationFailed;
  }
  const std::string text = AxisLabel(axis) + (halt ? ": halt" : ": quick stop");
  WaitOptions options;
  options.goal = halt ? WaitGoal::kStandstill : WaitGoal::kQuickStopped;
  if (!halt) {
    // Where the quick stop ends is the drive's option code: 1 to 4 end in switch on disabled,
    // 5 to 8 stay in quick stop active.
    const cia402::ObjectDescription& option_code = cia402::objects::kQuickStopOptionCode;
    uint64_t raw = 0;
    int32_t error = 0;
    const bool read = ReadObject(drive, cia402::IndexForAxis(option_code.index, axis.number),
                                 option_code.sub, option_code.Size(), raw, error);
    const int64_t option = read ? ValueFromRaw(raw, option_code.Size(), option_code.IsSigned()) : 0;
    options.end_state = read && option >= 5 && option <= 8 ? cia402::PowerState::kQuickStopActive
                                                           : cia402::PowerState::kSwitchOnDisabled;
  }
  if (command.wait) return WaitAndReport(command, session, streams, json, text, options, {});

  // Without --wait the status word still has to show that the drive took the command: a quick
  // stop leaves operation enabled, a halted axis slows down (or already stands).
  Poll poll(kConfirmPollMillis);
  return poll.Until([&]() -> std::optional<ExitStatus> {
    const auto now = SnapshotInputs(drive, axis.number);
    if (!now) {
      streams.err << AxisLabel(axis) << ": no input process data to confirm the "
                  << (halt ? "halt" : "quick stop") << '\n';
      return ExitStatus::kOperationFailed;
    }
    const cia402::PowerState state = cia402::DecodePowerState(now->status_word);
    const bool faulted = (now->status_word & cia402::sw::kFault) != 0;
    const int64_t speed = std::abs(int64_t{now->velocity_actual});
    const bool taken =
        !faulted &&
        (halt ? state == cia402::PowerState::kOperationEnabled &&
                    (speed == 0 || (before && speed < std::abs(int64_t{before->velocity_actual})))
              : state == cia402::PowerState::kQuickStopActive ||
                    state == cia402::PowerState::kSwitchOnDisabled);
    if (taken) {
      json["result"] = speed == 0 ? "standstill" : "stopping";
      json["status_word"] = cia402::HexWord(now->status_word);
      json["feedback_velocity"] = now->velocity_actual;
      PrintResult(command.json, streams, json,
                  text + (speed == 0 ? ": standing" : ": stopping") + " (" +
                      StatusPhrase(now->status_word) + ", velocity " +
                      std::to_string(now->velocity_actual) + ")");
      return ExitStatus::kSuccess;
    }
    if (faulted || poll.ElapsedMs() > kConfirmMillis) {
      streams.err << AxisLabel(axis) << ": the drive did not show that it took the "
                  << (halt ? "halt" : "quick stop") << " within " << kConfirmMillis << " ms ("
                  << StatusPhrase(now->status_word) << ", velocity " << now->velocity_actual
                  << ")\n";
      if (command.json) {
        json["result"] = faulted ? "fault" : "not taken";
        json["status_word"] = cia402::HexWord(now->status_word);
        PrintJson(streams.out, json);
      }
      return ExitStatus::kOperationFailed;
    }
    return std::nullopt;
  });
}

}  // namespace vexo_cli::handlers
