// servo, move, home, halt and quickstop: the panel's motion commands, and the waits that follow.
#include <cstdio>
#include <functional>
#include <sstream>

#include "cli/axis_reading.h"
#include "cli/command_handlers.h"
#include "cli/error_text.h"
#include "cli/motion_wait.h"
#include "sdk/ecat_sdk.h"

namespace vexo_cli::handlers {
namespace {

// Returns an empty function when no progress is wanted. The lambda keeps a reference to streams,
// which must outlive the wait, and its own copy of the target.
std::function<void(const WaitProgress&)> ProgressLine(Streams& streams,
                                                      std::optional<int32_t> target) {
  if (!streams.progress) return {};
  return [&streams, target](const WaitProgress& progress) {
    std::ostringstream line;
    // The carriage return makes each report overwrite the last one; the spaces at the end of the
    // line cover leftovers of a longer one.
    line << "\r  position " << OrDash(progress.position);
    if (target && progress.position) {
      // Widened first, because the difference of two int32 values may not fit: 2000000000 less
      // -2000000000 is 4000000000. With a target of 1500 and a position of 1200 the line shows 300
      // left.
      line << "  left " << (static_cast<int64_t>(*target) - *progress.position);
    }
    line << "  velocity " << OrDash(progress.velocity) << "  " << progress.elapsed_ms << " ms    ";
    streams.err << line.str() << std::flush;
  };
}

// Blanks the line with 72 spaces and returns to its start, so that the next output does not mix
// with the remains of the progress text.
void EndProgressLine(Streams& streams) {
  if (streams.progress) streams.err << '\r' << std::string(72, ' ') << '\r' << std::flush;
}

// Waits for a started motion or servo change and reports how it ended.
ExitStatus WaitAndReport(const Command& command, const NetworkSession& session, Streams& streams,
                         Json json, const std::string& started_text, WaitOptions options,
                         std::optional<int32_t> progress_target) {
  const int32_t d = command.axes.front().number;
  // Set here for every goal, so the callers fill in only the goal and, where there is one, the
  // target value.
  options.timeout_ms = command.timeout_ms;
  // Only a motion is worth a progress line; a servo change takes a few cycles.
  const bool motion =
      options.goal != WaitGoal::kOperationEnabled && options.goal != WaitGoal::kOperationDisabled;
  if (motion) options.progress = ProgressLine(streams, progress_target);
  const WaitResult result = WaitForAxis(session.Drive(), d, options);
  // Must come before the message below, which goes to the same stream and would otherwise be
  // appended to the progress line.
  if (motion) EndProgressLine(streams);
  if (result.status != ExitStatus::kSuccess) streams.err << result.message << '\n';

  // The axis is read once more only after a successful wait. Failed readings are printed at once
  // and also decide the exit status at the end.
  AxisReading reading;
  if (result.status == ExitStatus::kSuccess) {
    reading = ReadAxis(session.Drive(), command.axes.front());
    for (const std::string& failure : reading.failures) streams.err << failure << '\n';
  }
  json["result"] = result.outcome;
  json["elapsed_ms"] = result.elapsed_ms;
  json["status_word"] = StatusWordHex(result.status_word);
  // After a failed wait the position and velocity keys are left out altogether. After a successful
  // one they are present even if a reading failed, with an empty Json in place of the value.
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
  // The wait succeeded but the final reading did not, so the command ends as failed although the
  // outcome printed above is that of the wait.
  if (result.status == ExitStatus::kSuccess && !reading.failures.empty()) {
    return ExitStatus::kOperationFailed;
  }
  return result.status;
}

}  // namespace

// Sends the servo change through the SDK or the drive layer, depending on the axis. Both calls
// return 0 on failure and leave the code in ErrCode, so one error path serves them.
ExitStatus Servo(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const char* const szFailure =
      command.on ? "SERVO-ON Fail! err_code = %d" : "SERVO-OFF Fail! err_code = %d";
  int32_t ErrCode = 0;
  const int32_t ok = axis.sdk
                         ? ecmSxCtl_SetSvon(kNetwork, axis.number, command.on ? 1 : 0, &ErrCode)
                         : session.Drive().SetSvon(axis.number, command.on ? 1 : 0, &ErrCode);
  if (ok == 0) {
    // The longer format has 27 characters before the number and an int32 takes at most 11, so the
    // text fits with room to spare.
    char text[96];
    std::snprintf(text, sizeof(text), szFailure, static_cast<int>(ErrCode));
    streams.err << text;
    // A code without a known meaning is printed as the bare number.
    const std::string meaning = CodeMeaning(ErrCode);
    if (!meaning.empty()) streams.err << " (" << meaning << ")";
    streams.err << '\n';
    return ExitStatus::kOperationFailed;
  }
  Json json = AxisJson(axis);
  json["command"] = command.on ? "servo on" : "servo off";
  const std::string text = AxisLabel(axis) + ": servo " + (command.on ? "on" : "off");
  if (axis.sdk) {
    // The SDK's own servo call returns once the servo shows the new state.
    json["result"] = command.on ? "operation enabled" : "operation disabled";
    PrintResult(command, streams, json, text);
    return ExitStatus::kSuccess;
  }
  // The drive takes the command word by word; the tool reports success only once the status word
  // shows it, so that a script never goes on with an axis that did not follow.
  WaitOptions options;
  options.goal = command.on ? WaitGoal::kOperationEnabled : WaitGoal::kOperationDisabled;
  return WaitAndReport(command, session, streams, json, text, options, std::nullopt);
}

// Each case starts its motion first and only then fills in the JSON, the text and the goal of the
// wait. A start that fails returns from inside the switch, so nothing is reported as started or
// waited for.
ExitStatus Move(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const SixAxisDrive& drive = session.Drive();
  const int32_t d = axis.number;
  int32_t ErrCode = 0;
  Json json = AxisJson(axis);
  std::string text;
  WaitOptions options;
  std::optional<int32_t> progress_target;
  switch (command.move_kind) {
    case MoveKind::kRelative: {
      // Where the move should end, for the progress line's distance left.
      int32_t before = 0;
      // Read before the start, since the axis is moving afterwards and the sum would be off. The
      // read is skipped unless a progress line will be shown, and if it fails only the distance
      // left is missing.
      const bool known =
          command.wait && streams.progress && drive.StGetPosition(d, 0, &before, &ErrCode) != 0;
      // Clears a code left by a failed position read, so that it cannot be taken for the result of
      // MoveStart.
      ErrCode = 0;
      if (!Reported(drive.MoveStart(d, command.value, &ErrCode), "MoveStart", ErrCode, streams)) {
        return ExitStatus::kOperationFailed;
      }
      json["command"] = "move rel";
      json["distance"] = command.value;
      text = AxisLabel(axis) + ": relative move by " + std::to_string(command.value);
      // Unlike the absolute move, no target_value is set; the wait has only the goal to go by.
      options.goal = WaitGoal::kTargetReached;
      if (known) progress_target = before + command.value;
      break;
    }
    case MoveKind::kAbsolute:
      if (!Reported(drive.MoveToStart(d, command.value, &ErrCode), "MoveToStart", ErrCode,
                    streams)) {
        return ExitStatus::kOperationFailed;
      }
      json["command"] = "move abs";
      json["target"] = command.value;
      text = AxisLabel(axis) + ": absolute move to " + std::to_string(command.value);
      options.goal = WaitGoal::kTargetReached;
      // The target is handed over twice: here for the wait, and in progress_target for the
      // distance left on the progress line.
      options.target_value = command.value;
      progress_target = command.value;
      break;
    case MoveKind::kVelocity:
      // The velocity move runs at the target velocity in the output image; the panel writes it
      // with the axis settings, the tool with the move.
      if (!Reported(drive.SetTargetVelocity(d, command.value, &ErrCode), "SetTargetVelocity",
                    ErrCode, streams) ||
          !Reported(drive.VMoveStart(d, &ErrCode), "VMoveStart", ErrCode, streams)) {
        return ExitStatus::kOperationFailed;
      }
      json["command"] = "move vel";
      json["velocity"] = command.value;
      text = AxisLabel(axis) + ": velocity move at " + std::to_string(command.value);
      // progress_target stays empty because a velocity move has no end position, so its progress
      // line shows no distance left.
      options.goal = WaitGoal::kVelocityReached;
      options.target_value = command.value;
      break;
  }
  // Without a wait, success means only that the start call was accepted and says nothing about how
  // the motion ends.
  if (!command.wait) {
    json["result"] = "started";
    PrintResult(command, streams, json, text + " started");
    return ExitStatus::kSuccess;
  }
  return WaitAndReport(command, session, streams, json, text, options, progress_target);
}

// Starts homing, after setting the method if one was given. Without one, SetHomeMode is not called
// and the method is left as it stands; if setting it fails, the command returns before any motion
// starts.
ExitStatus Home(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const SixAxisDrive& drive = session.Drive();
  const int32_t d = axis.number;
  int32_t ErrCode = 0;
  if (command.home_method && !Reported(drive.SetHomeMode(d, *command.home_method, &ErrCode),
                                       "SetHomeMode", ErrCode, streams)) {
    return ExitStatus::kOperationFailed;
  }
  if (!Reported(drive.HomeMoveStart(d, &ErrCode), "HomeMoveStart", ErrCode, streams)) {
    return ExitStatus::kOperationFailed;
  }
  Json json = AxisJson(axis);
  json["command"] = "home";
  // The key is written even when no method was given, as null, so a reader of the JSON can tell
  // that case from a chosen method.
  json["method"] = command.home_method ? Json(*command.home_method) : Json(nullptr);
  std::string text = AxisLabel(axis) + ": homing";
  if (command.home_method) text += " with method " + std::to_string(*command.home_method);
  if (!command.wait) {
    json["result"] = "started";
    PrintResult(command, streams, json, text + " started");
    return ExitStatus::kSuccess;
  }
  WaitOptions options;
  // No target goes with this goal, so the progress line shows position and velocity without a
  // distance left.
  options.goal = WaitGoal::kHomingAttained;
  return WaitAndReport(command, session, streams, json, text, options, std::nullopt);
}

// Serves both halt and quickstop. Any kind other than kHalt takes the EmgStop path, so a further
// command routed here would trigger a quick stop.
ExitStatus Stop(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const bool halt = command.kind == CommandKind::kHalt;
  int32_t ErrCode = 0;
  const int32_t ok = halt ? session.Drive().Stop(axis.number, &ErrCode)
                          : session.Drive().EmgStop(axis.number, &ErrCode);
  if (!Reported(ok, halt ? "Stop" : "EmgStop", ErrCode, streams)) {
    return ExitStatus::kOperationFailed;
  }
  Json json = AxisJson(axis);
  json["command"] = halt ? "halt" : "quickstop";
  // "done" means the call was accepted; unlike the servo and move commands, nothing here waits for
  // the axis to come to rest.
  json["result"] = "done";
  PrintResult(command, streams, json, AxisLabel(axis) + (halt ? ": halted" : ": quick stop"));
  return ExitStatus::kSuccess;
}

}  // namespace vexo_cli::handlers
