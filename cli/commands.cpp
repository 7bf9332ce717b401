/*
 * Runs one parsed command on an open network session and returns its exit status. ExecuteCommand
 * selects a handler by the kind of command; the handlers call the drive or the SDK, write failures
 * to the error stream and put the result on the output stream, either as JSON or as text. Commands
 * on a single axis first make sure that the axis exists. Started motions that are to be waited
 * for, and servo changes of a drive axis, end in WaitAndReport, which decides the final status.
 * Nothing is kept here between two commands.
 */
#include "cli/commands.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "cia402/cia402.h"
#include "cli/axis_reading.h"
#include "cli/error_text.h"
#include "cli/motion_wait.h"
#include "cli/watch.h"
#include "panel/status_word_text.h"
#include "sdk/ecat_sdk.h"

namespace vexo_cli {
namespace {

using Json = nlohmann::ordered_json;

// The network number passed to every SDK call in this code.
constexpr int32_t kNetwork = 0;
constexpr std::size_t kProductRecordSize = 16;
// The product code takes bytes 4 to 7 of the 16-byte product record, lowest byte first.
constexpr std::size_t kProductCodeOffset = 4;

// The common start of the JSON results for an axis. Keys are printed in the order they are added,
// so axis and kind lead and the callers append theirs. kind is needed because a drive axis and an
// SDK axis can have the same number.
Json AxisJson(const AxisRef& axis) {
  Json json;
  json["axis"] = axis.number;
  json["kind"] = axis.sdk ? "sdk" : "drive";
  return json;
}

// For messages to the user; unlike AxisName of the parser, this form cannot be typed back as an
// argument.
std::string AxisLabel(const AxisRef& axis) {
  return axis.sdk ? "SDK axis " + std::to_string(axis.number)
                  : "axis " + std::to_string(axis.number);
}

// A drive axis needs the drive; an SDK axis must be one the motion layer reports.
ExitStatus CheckAxis(const AxisRef& axis, const NetworkSession& session, Streams& streams) {
  // The failure has been written to the error stream when this returns, so callers just pass the
  // status on. The number of a drive axis is not tested here; ParseAxis limits it to 1 to 6.
  if (axis.sdk) {
    const std::vector<int32_t> list = SdkAxisList();
    if (std::find(list.begin(), list.end(), axis.number) == list.end()) {
      streams.err << "SDK axis " << axis.number << " is not in the controller's axis list\n";
      return ExitStatus::kDriveNotFound;
    }
    return ExitStatus::kSuccess;
  }
  if (!session.DriveFound()) {
    streams.err << "The six-axis drive (product code " << Hex32(cia402::kSixAxisProductCode)
                << ") was not found on the bus\n";
    return ExitStatus::kDriveNotFound;
  }
  return ExitStatus::kSuccess;
}

// Reports a failed drive operation in the panel's words; true when it succeeded. The code is taken
// by reference: it is read after the operation that is the first argument has written it.
bool Reported(int32_t result, const char* operation, const int32_t& ErrCode, Streams& streams) {
  // The drive operations return 0 for failure and another value for success, the opposite of an
  // exit status.
  if (result != 0) return true;
  streams.err << DriveFailureText(operation, ErrCode) << '\n';
  return false;
}

// Builds the JSON and the text side by side from the same readings and prints one of them at the
// end. A failed scan does not stop the rest: the SDK axes and the drive are still listed, and the
// failure remains in the returned status.
ExitStatus List(const Command& command, const NetworkSession& session, Streams& streams) {
  int32_t error = 0;
  const int32_t slaves = ecNet_ScanSlaves(kNetwork, &error);
  ExitStatus status = ExitStatus::kSuccess;
  if (slaves < 0) {
    streams.err << "ecNet_ScanSlaves() fail! error-code = " << error << '\n';
    status = ExitStatus::kOperationFailed;
  }
  Json json;
  json["slaves"] = Json::array();
  std::ostringstream text;
  // A failed scan returns a negative count, which is shown as 0; the loop below then has no turns.
  text << "Slaves: " << std::max(slaves, 0) << '\n';
  for (int32_t slave = 0; slave < slaves; ++slave) {
    uint8_t record[kProductRecordSize] = {};
    int32_t record_error = 0;
    // Without a record the bytes stay 0 and would look like product code 0, so this flag makes the
    // output say null or "(unreadable)" instead.
    const bool have_record = ecSlv_GetProdInfo_A(kNetwork, slave, record, &record_error) != 0;
    uint32_t product = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      // Puts the bytes together lowest first, whatever the byte order of the host: 78 56 34 12
      // becomes 0x12345678.
      product |= static_cast<uint32_t>(record[kProductCodeOffset + i]) << (8 * i);
    }
    int32_t address_error = 0;
    const int32_t station =
        ecSlv_SlvIdx2PhysAddr(kNetwork, static_cast<uint16_t>(slave), &address_error);
    const std::string al_state = AlStateOfSlave(slave);
    // Holds "0x", four digits and the terminator, seven characters in all; masking the address to
    // 16 bits keeps it within four digits.
    char station_text[8];
    std::snprintf(station_text, sizeof(station_text), "0x%04X",
                  static_cast<unsigned>(station & 0xFFFF));
    Json entry;
    entry["slave"] = slave;
    entry["station"] = station_text;
    entry["product_code"] = have_record ? Json(Hex32(product)) : Json(nullptr);
    entry["al_state"] = al_state;
    // DriveFound comes first, so that the slave index is only asked of a drive that was found.
    entry["six_axis_drive"] = session.DriveFound() && session.Drive().GetSlaveIndex() == slave;
    json["slaves"].push_back(entry);
    text << "  slave " << slave << "  station " << station_text << "  product "
         << (have_record ? Hex32(product) : std::string("(unreadable)")) << "  " << al_state
         << (entry["six_axis_drive"].get<bool>() ? "  six-axis drive" : "") << '\n';
  }

  const std::vector<int32_t> axes = SdkAxisList();
  json["sdk_axes"] = Json::array();
  text << "SDK axes: " << axes.size() << '\n';
  for (const int32_t axis : axes) {
    const AxisReading reading = ReadAxis(session.Drive(), AxisRef{true, axis});
    Json entry;
    entry["axis"] = axis;
    // null in JSON and "none" in the text both mean that the reading gave no slave for this axis.
    entry["slave"] = reading.slave ? Json(*reading.slave) : Json(nullptr);
    entry["al_state"] = reading.al_state;
    json["sdk_axes"].push_back(entry);
    text << "  sdk:" << axis << "  slave "
         << (reading.slave ? std::to_string(*reading.slave) : std::string("none")) << "  "
         << reading.al_state << '\n';
  }

  if (session.DriveFound()) {
    const int32_t slave = session.Drive().GetSlaveIndex();
    Json drive;
    drive["slave"] = slave;
    drive["axes"] = {1, 2, 3, 4, 5, 6};
    drive["al_state"] = AlStateOfSlave(slave);
    json["drive"] = drive;
    text << "Drive axes: 1-6 on slave " << slave << "  " << drive["al_state"].get<std::string>()
         << '\n';
  } else {
    json["drive"] = nullptr;
    text << "Drive axes: none (no six-axis drive on the bus)\n";
  }

  if (command.json) {
    PrintJson(streams.out, json);
  } else {
    streams.out << text.str() << std::flush;
  }
  // Can be a failure even though a listing was printed.
  return status;
}

// A dash marks a value that could not be read, so it is not confused with a real 0.
std::string OrDash(const std::optional<int32_t>& value) {
  return value ? std::to_string(*value) : std::string("-");
}

// Shows what could be read even when a part of it failed: the failures go to the error stream, the
// missing values appear as dashes, and the status reports the failure.
ExitStatus State(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  if (const ExitStatus checked = CheckAxis(axis, session, streams);
      checked != ExitStatus::kSuccess) {
    return checked;
  }
  const AxisReading reading = ReadAxis(session.Drive(), axis);
  for (const std::string& failure : reading.failures) streams.err << failure << '\n';
  if (command.json) {
    PrintJson(streams.out, ToJson(reading));
  } else {
    std::ostringstream text;
    text << AxisLabel(axis);
    if (reading.slave) text << " (slave " << *reading.slave << ")";
    text << "\n  Axis AL State     " << reading.al_state << '\n';
    // For an SDK axis the text ends with the slave and the AL state; status word, positions and
    // velocities are printed for drive axes only.
    if (!axis.sdk) {
      text << "  Motion Flag Word  "
           << (reading.status_word ? StatusWordHex(*reading.status_word) + "  " +
                                         DescribeStatusWord(*reading.status_word)
                                   : std::string("-"))
           << '\n'
           << "  C-Position        " << OrDash(reading.command_position) << '\n'
           << "  F-Position        " << OrDash(reading.feedback_position) << '\n'
           << "  C-Velocity        " << OrDash(reading.command_velocity) << '\n'
           << "  F-Velocity        " << OrDash(reading.feedback_velocity) << '\n';
    }
    streams.out << text.str() << std::flush;
  }
  return reading.failures.empty() ? ExitStatus::kSuccess : ExitStatus::kOperationFailed;
}

// The progress line of a wait, rewritten in place on a terminal.
std::function<void(const WaitProgress&)> ProgressLine(Streams& streams,
                                                      std::optional<int32_t> target) {
  // Without progress output an empty function is returned. The other one refers to streams, so it
  // must not be used after streams is gone; the target is copied into it.
  if (!streams.progress) return {};
  return [&streams, target](const WaitProgress& progress) {
    std::ostringstream line;
    // The carriage return puts each line over the previous one, and the blanks at the end cover
    // what a longer line left behind.
    line << "\r  position " << OrDash(progress.position);
    if (target && progress.position) {
      // Subtracted in 64 bits, since the distance between two 32-bit positions can need 33: from
      // -2147483648 to 2147483647 it is 4294967295.
      line << "  left " << (static_cast<int64_t>(*target) - *progress.position);
    }
    line << "  velocity " << OrDash(progress.velocity) << "  " << progress.elapsed_ms << " ms    ";
    streams.err << line.str() << std::flush;
  };
}

// Overwrites the line with blanks and goes back to its start, so the next message begins on an
// empty line.
void EndProgressLine(Streams& streams) {
  if (streams.progress) streams.err << '\r' << std::string(72, ' ') << '\r' << std::flush;
}

// Waits for a started motion or servo change and reports how it ended.
ExitStatus WaitAndReport(const Command& command, const NetworkSession& session, Streams& streams,
                         Json json, const std::string& started_text, WaitOptions options,
                         std::optional<int32_t> progress_target) {
  // Takes the plain number and waits through the drive, so this is only for drive axes: Servo
  // returns before this point for an SDK axis, and the parser refuses SDK axes for the motions.
  const int32_t d = command.axes.front().number;
  options.timeout_ms = command.timeout_ms;
  // Only a motion is worth a progress line; a servo change takes a few cycles.
  const bool motion =
      options.goal != WaitGoal::kOperationEnabled && options.goal != WaitGoal::kOperationDisabled;
  if (motion) options.progress = ProgressLine(streams, progress_target);
  const WaitResult result = WaitForAxis(session.Drive(), d, options);
  // Has to come before the message below, which would otherwise be written onto the end of the
  // progress line.
  if (motion) EndProgressLine(streams);
  if (result.status != ExitStatus::kSuccess) streams.err << result.message << '\n';

  AxisReading reading;
  if (result.status == ExitStatus::kSuccess) {
    // Read again after the wait, so the position and velocity reported are those found once the
    // goal was reached, not the last ones seen while waiting.
    reading = ReadAxis(session.Drive(), command.axes.front());
    for (const std::string& failure : reading.failures) streams.err << failure << '\n';
  }
  // Outcome, time and status word are given for every ending. The position and velocity keys
  // follow only on success; there, null stands for a value that could not be read.
  json["result"] = result.outcome;
  json["elapsed_ms"] = result.elapsed_ms;
  json["status_word"] = StatusWordHex(result.status_word);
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
  // The motion reached its goal but its values could not be read back completely. That counts as a
  // failed operation, so a script does not go on with a report that has gaps.
  if (result.status == ExitStatus::kSuccess && !reading.failures.empty()) {
    return ExitStatus::kOperationFailed;
  }
  return result.status;
}

// For results that are final as soon as the call returns; JSON and text are prepared by the
// caller.
void PrintStarted(const Command& command, Streams& streams, const Json& json,
                  const std::string& text) {
  if (command.json) {
    PrintJson(streams.out, json);
  } else {
    streams.out << text << '\n' << std::flush;
  }
}

// Sends the servo change through the motion layer or the drive, depending on the kind of axis. The
// two also differ in how completion is known, so only a drive axis goes on to WaitAndReport.
ExitStatus Servo(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  if (const ExitStatus checked = CheckAxis(axis, session, streams);
      checked != ExitStatus::kSuccess) {
    return checked;
  }
  const char* const szFailure =
      command.on ? "SERVO-ON Fail! err_code = %d" : "SERVO-OFF Fail! err_code = %d";
  int32_t ErrCode = 0;
  const int32_t ok = axis.sdk
                         ? ecmSxCtl_SetSvon(kNetwork, axis.number, command.on ? 1 : 0, &ErrCode)
                         : session.Drive().SetSvon(axis.number, command.on ? 1 : 0, &ErrCode);
  if (ok == 0) {
    char text[96];
    // szFailure is the format string itself and has exactly one %d, matched by the int cast; a
    // changed wording must keep that.
    std::snprintf(text, sizeof(text), szFailure, static_cast<int>(ErrCode));
    streams.err << text;
    // Codes without a known meaning give an empty text, and then no parentheses are printed.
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
    PrintStarted(command, streams, json, text);
    return ExitStatus::kSuccess;
  }
  // The drive takes the command word by word; the tool reports success only once the status word
  // shows it, so that a script never goes on with an axis that did not follow.
  WaitOptions options;
  // command.wait plays no part here: a servo change of a drive axis is waited for in any case,
  // bounded by command.timeout_ms with the servo default of the parser.
  options.goal = command.on ? WaitGoal::kOperationEnabled : WaitGoal::kOperationDisabled;
  return WaitAndReport(command, session, streams, json, text, options, std::nullopt);
}

// Each kind starts its motion first and then fills in what the wait needs: the goal, the value to
// reach where there is one, and the target of the progress line. Without --wait only the start is
// reported.
ExitStatus Move(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  if (const ExitStatus checked = CheckAxis(axis, session, streams);
      checked != ExitStatus::kSuccess) {
    return checked;
  }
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
      // Read before the start, because afterwards the axis is already moving. It serves only the
      // progress line, so it is skipped when there is none, and a failure here does not stop the
      // move.
      const bool known =
          command.wait && streams.progress && drive.StGetPosition(d, 0, &before, &ErrCode) != 0;
      // Removes a code that the optional read may have left, so that it cannot be taken for the
      // result of the move.
      ErrCode = 0;
      if (!Reported(drive.MoveStart(d, command.value, &ErrCode), "MoveStart", ErrCode, streams)) {
        return ExitStatus::kOperationFailed;
      }
      json["command"] = "move rel";
      json["distance"] = command.value;
      text = AxisLabel(axis) + ": relative move by " + std::to_string(command.value);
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
      // The wait gets the target itself here; for a relative move it is left unset.
      options.target_value = command.value;
      progress_target = command.value;
      break;
    // The two calls are joined by ||, so when the velocity cannot be written the move is not
    // started and one failure is reported.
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
      options.goal = WaitGoal::kVelocityReached;
      options.target_value = command.value;
      break;
  }
  // "started" says that the drive calls succeeded, not that the axis has arrived; a script that
  // needs the arrival has to give --wait.
  if (!command.wait) {
    json["result"] = "started";
    PrintStarted(command, streams, json, text + " started");
    return ExitStatus::kSuccess;
  }
  return WaitAndReport(command, session, streams, json, text, options, progress_target);
}

ExitStatus Home(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  if (const ExitStatus checked = CheckAxis(axis, session, streams);
      checked != ExitStatus::kSuccess) {
    return checked;
  }
  const SixAxisDrive& drive = session.Drive();
  const int32_t d = axis.number;
  int32_t ErrCode = 0;
  // The method is written before homing starts. If that fails, homing is not started, as it would
  // run with a method other than the one asked for.
  if (command.home_method && !Reported(drive.SetHomeMode(d, *command.home_method, &ErrCode),
                                       "SetHomeMode", ErrCode, streams)) {
    return ExitStatus::kOperationFailed;
  }
  if (!Reported(drive.HomeMoveStart(d, &ErrCode), "HomeMoveStart", ErrCode, streams)) {
    return ExitStatus::kOperationFailed;
  }
  Json json = AxisJson(axis);
  json["command"] = "home";
  // null says that no method was given and homing uses the one the drive already holds; that one
  // is not read back here.
  json["method"] = command.home_method ? Json(*command.home_method) : Json(nullptr);
  std::string text = AxisLabel(axis) + ": homing";
  if (command.home_method) text += " with method " + std::to_string(*command.home_method);
  if (!command.wait) {
    json["result"] = "started";
    PrintStarted(command, streams, json, text + " started");
    return ExitStatus::kSuccess;
  }
  WaitOptions options;
  options.goal = WaitGoal::kHomingAttained;
  // No target is passed, so the progress line shows position and velocity without a distance left.
  return WaitAndReport(command, session, streams, json, text, options, std::nullopt);
}

ExitStatus Stop(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  if (const ExitStatus checked = CheckAxis(axis, session, streams);
      checked != ExitStatus::kSuccess) {
    return checked;
  }
  const bool halt = command.kind == CommandKind::kHalt;
  int32_t ErrCode = 0;
  const int32_t ok = halt ? session.Drive().Stop(axis.number, &ErrCode)
                          : session.Drive().EmgStop(axis.number, &ErrCode);
  if (!Reported(ok, halt ? "Stop" : "EmgStop", ErrCode, streams)) {
    return ExitStatus::kOperationFailed;
  }
  Json json = AxisJson(axis);
  json["command"] = halt ? "halt" : "quickstop";
  json["result"] = "done";
  PrintStarted(command, streams, json, AxisLabel(axis) + (halt ? ": halted" : ": quick stop"));
  return ExitStatus::kSuccess;
}

// One entry serves both forms of output. The texts are not copied; the callers pass string
// literals, which live as long as the program.
struct NamedValue {
  const char* label;  // the panel's label
  const char* key;    // the JSON key
  int32_t value;
};

// Adds the values to the caller's JSON object, so its axis and command keys stay in front, or
// prints them as a table under the title.
void PrintValues(const Command& command, Streams& streams, Json json, const std::string& title,
                 const std::vector<NamedValue>& values) {
  if (command.json) {
    for (const NamedValue& value : values) json[value.key] = value.value;
    PrintJson(streams.out, json);
    return;
  }
  std::ostringstream text;
  text << title << '\n';
  for (const NamedValue& value : values) {
    // The width applies to the next field only and is set again for every label. "Work Speed" is
    // filled up to 17 characters; a label longer than that would push its value out of the column.
    text << "  " << std::left << std::setw(17) << value.label << ' ' << value.value << '\n';
  }
  streams.out << text.str() << std::flush;
}

ExitStatus ProfileRead(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  if (const ExitStatus checked = CheckAxis(axis, session, streams);
      checked != ExitStatus::kSuccess) {
    return checked;
  }
  const int32_t d = axis.number;
  int32_t ErrCode = 0;
  int32_t speed = 0, acceleration = 0, deceleration = 0, target = 0;
  // Both reads run, as in the panel; each failure is reported by itself.
  const bool env =
      Reported(session.Drive().GetSpeedEnv(d, &speed, &acceleration, &deceleration, &ErrCode),
               "GetSpeedEnv", ErrCode, streams);
  const bool velocity = Reported(session.Drive().GetTargetVelocity(d, &target, &ErrCode),
                                 "GetTargetVelocity", ErrCode, streams);
  // Tested only after both reads, so two failures give two messages. If either failed, no values
  // are printed at all.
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

// The settings fall into two groups with their own calls: speed, acceleration and deceleration
// together, and the target velocity by itself. A group is touched only if one of its options was
// given; the parser has made sure that there is at least one.
ExitStatus ProfileWrite(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  if (const ExitStatus checked = CheckAxis(axis, session, streams);
      checked != ExitStatus::kSuccess) {
    return checked;
  }
  const SixAxisDrive& drive = session.Drive();
  const int32_t d = axis.number;
  int32_t ErrCode = 0;
  std::vector<NamedValue> written;
  if (command.profile_velocity || command.profile_acceleration || command.profile_deceleration) {
    // The three travel together; the ones not given keep what the drive holds.
    int32_t speed = 0, acceleration = 0, deceleration = 0;
    if (!Reported(drive.GetSpeedEnv(d, &speed, &acceleration, &deceleration, &ErrCode),
                  "GetSpeedEnv", ErrCode, streams)) {
      return ExitStatus::kOperationFailed;
    }
    // Replaces only what was given. With --velocity 20000 and a drive that holds 10000, 200000 and
    // 150000, the call below writes 20000, 200000 and 150000.
    speed = command.profile_velocity.value_or(speed);
    acceleration = command.profile_acceleration.value_or(acceleration);
    deceleration = command.profile_deceleration.value_or(deceleration);
    if (!Reported(drive.SetSpeedEnv(d, speed, acceleration, deceleration, &ErrCode), "SetSpeedEnv",
                  ErrCode, streams)) {
      return ExitStatus::kOperationFailed;
    }
    // Lists the whole group, including the values that were read and written back unchanged.
    written = {{"Work Speed", "profile_velocity", speed},
               {"Acceleration", "profile_acceleration", acceleration},
               {"Deceleration", "profile_deceleration", deceleration}};
  }
  // Comes second: if this write fails, the group above has already been written and stays so, but
  // is not printed.
  if (command.target_velocity) {
    if (!Reported(drive.SetTargetVelocity(d, *command.target_velocity, &ErrCode),
                  "SetTargetVelocity", ErrCode, streams)) {
      return ExitStatus::kOperationFailed;
    }
    written.push_back({"Target Velocity", "target_velocity", *command.target_velocity});
  }
  Json json = AxisJson(axis);
  json["command"] = "profile write";
  PrintValues(command, streams, json, AxisLabel(axis) + " profile written", written);
  return ExitStatus::kSuccess;
}

ExitStatus HomingRead(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  if (const ExitStatus checked = CheckAxis(axis, session, streams);
      checked != ExitStatus::kSuccess) {
    return checked;
  }
  const int32_t d = axis.number;
  int32_t ErrCode = 0;
  // The method comes back as 16 bits and is widened with its sign when it is put into the list, so
  // negative methods are shown as such.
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

// Works like ProfileWrite: the method is written on its own, while the two speeds and the
// acceleration share a call and are read first, to fill in those that were not given.
ExitStatus HomingWrite(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  if (const ExitStatus checked = CheckAxis(axis, session, streams);
      checked != ExitStatus::kSuccess) {
    return checked;
  }
  const SixAxisDrive& drive = session.Drive();
  const int32_t d = axis.number;
  int32_t ErrCode = 0;
  std::vector<NamedValue> written;
  // Written before the speeds; if it fails, the speeds are not touched.
  if (command.home_method) {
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

// Both parts are hexadecimal, the subindex without a prefix of its own: index 0x6099 with sub 10
// becomes 0x6099:0A.
std::string ObjectText(uint16_t index, uint8_t sub) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%04X:%02X", static_cast<unsigned>(index),
                static_cast<unsigned>(sub));
  return text;
}

// Two digits for each byte, with leading zeros: 31 in two bytes is 0x001F. Eight bytes need 18
// characters and the terminator, which the buffer holds.
std::string HexBytes(uint64_t value, int32_t size) {
  char text[24];
  std::snprintf(text, sizeof(text), "0x%0*llX", static_cast<int>(size * 2),
                static_cast<unsigned long long>(value));
  return text;
}

// Finds the station address, adds the axis offset to the index, transfers the bytes, and rebuilds
// the printed value from them. Reading and writing share everything but the transfer and the
// source of the value shown.
ExitStatus Sdo(const Command& command, const NetworkSession& session, Streams& streams) {
  const bool read = command.kind == CommandKind::kSdoRead;
  uint16_t phys = 0;
  Json json;
  // With --slave the six-axis drive is not needed, so its presence is not checked and other
  // devices can be reached on a bus without it.
  if (command.sdo_slave) {
    int32_t error = 0;
    const int32_t address =
        ecSlv_SlvIdx2PhysAddr(kNetwork, static_cast<uint16_t>(*command.sdo_slave), &error);
    if (error != 0) {
      streams.err << "Slave " << *command.sdo_slave << " not found: " << DescribeCode(error)
                  << '\n';
      return ExitStatus::kDriveNotFound;
    }
    phys = static_cast<uint16_t>(address);
    json["slave"] = *command.sdo_slave;
  } else {
    // The axis number 1 stands for any drive axis: for those, CheckAxis only asks whether the
    // drive was found.
    if (const ExitStatus checked = CheckAxis(AxisRef{false, 1}, session, streams);
        checked != ExitStatus::kSuccess) {
      return checked;
    }
    phys = session.Drive().GetPhysAddr();
    json["slave"] = session.Drive().GetSlaveIndex();
  }
  // Axis 1 has no offset, so without --axis, and therefore also with --slave, the index is used as
  // typed.
  const int32_t axis = command.sdo_axis.value_or(1);
  // The parser refuses sums beyond 0xFFFF, calculating with 0x800 for each axis. The stride used
  // here has to match that, or the cast could drop the upper bits.
  const auto index =
      static_cast<uint16_t>(command.sdo_index + (axis - 1) * cia402::kAxisIndexStride);
  const std::string object = ObjectText(index, command.sdo_sub);
  json["command"] = read ? "sdo read" : "sdo write";
  json["object"] = object;
  json["size"] = command.sdo_size;

  // Eight bytes are the largest SIZE the parser allows for a read; a write uses at most four.
  uint8_t data[8] = {};
  // Both transfers are judged by this code alone, so it has to be 0 beforehand.
  int32_t error = 0;
  if (read) {
    ecSlv_ReadCoeSdo(kNetwork, phys, index, command.sdo_sub, 0, command.sdo_size, data, &error);
  } else {
    for (int32_t i = 0; i < command.sdo_size; ++i) {
      // Lowest byte first, as CoE sends it: 20000 is 0x4E20 and becomes 20 4E 00 00 in four bytes.
      // Through the unsigned cast a negative value keeps its two's complement form, so -1 in two
      // bytes is FF FF.
      data[i] = static_cast<uint8_t>(static_cast<uint64_t>(command.sdo_value) >> (8 * i));
    }
    ecSlv_WriteCoeSdo(kNetwork, phys, index, command.sdo_sub, 0, command.sdo_size, data, &error);
  }
  if (error != 0) {
    streams.err << "SDO " << (read ? "read of " : "write of ") << object << " (" << command.sdo_size
                << " bytes) failed: " << DescribeCode(error) << '\n';
    return ExitStatus::kOperationFailed;
  }

  uint64_t raw = 0;
  // After a write this gives the bytes that were sent, cut to the size: -1 in two bytes is shown
  // as 0xFFFF, not as sixteen digits.
  for (int32_t i = 0; i < command.sdo_size; ++i) raw |= static_cast<uint64_t>(data[i]) << (8 * i);
  int64_t value = static_cast<int64_t>(raw);
  if (read && command.sdo_signed && command.sdo_size < 8) {
    const uint64_t sign = uint64_t{1} << (command.sdo_size * 8 - 1);
    // Extends the sign of a shorter number. For one byte the sign is 0x80: 0xFF gives 0x7F - 0x80
    // = -1, and 0x05 gives 0x85 - 0x80 = 5.
    value = static_cast<int64_t>((raw ^ sign) - sign);
  }
  // A write shows the number as it was given, so that the same bytes appear as -1 or as 65535
  // depending on what was typed.
  if (!read) value = command.sdo_value;
  json["value"] = value;
  json["hex"] = HexBytes(raw, command.sdo_size);
  // Eight bytes are often a text (the software version); show it when it is one.
  std::string as_text;
  if (read && command.sdo_size == 8) {
    bool printable = true;
    for (const uint8_t byte : data) {
      // A zero byte ends the text, so shorter texts padded with zeros are shown too.
      if (byte == 0) break;
      if (byte < 0x20 || byte > 0x7E) printable = false;
      as_text += static_cast<char>(byte);
    }
    // One unprintable byte before the end discards the whole text; the number is then shown alone.
    if (!printable) as_text.clear();
    if (!as_text.empty()) json["text"] = as_text;
  }
  if (command.json) {
    PrintJson(streams.out, json);
  } else {
    streams.out << object << (read ? " = " : " <- ") << value << " ("
                << json["hex"].get<std::string>() << ")";
    if (!as_text.empty()) streams.out << " \"" << as_text << "\"";
    streams.out << '\n' << std::flush;
  }
  return ExitStatus::kSuccess;
}

}  // namespace

// The entry point of this code. Every handler returns its own status; a kind that leaves the
// switch without returning ends in the message below it.
ExitStatus ExecuteCommand(const Command& command, const NetworkSession& session, Streams& streams) {
  switch (command.kind) {
    case CommandKind::kList:
      return List(command, session, streams);
    case CommandKind::kState:
      return State(command, session, streams);
    case CommandKind::kServo:
      return Servo(command, session, streams);
    case CommandKind::kMove:
      return Move(command, session, streams);
    case CommandKind::kHome:
      return Home(command, session, streams);
    case CommandKind::kHalt:
    case CommandKind::kQuickStop:
      return Stop(command, session, streams);
    case CommandKind::kProfileRead:
      return ProfileRead(command, session, streams);
    case CommandKind::kProfileWrite:
      return ProfileWrite(command, session, streams);
    case CommandKind::kHomingRead:
      return HomingRead(command, session, streams);
    case CommandKind::kHomingWrite:
      return HomingWrite(command, session, streams);
    case CommandKind::kSdoRead:
    case CommandKind::kSdoWrite:
      return Sdo(command, session, streams);
    case CommandKind::kWatch:
      // All axes are checked before the first line is printed, so a missing one ends the command
      // at once and not in the middle of the stream.
      for (const AxisRef& axis : command.axes) {
        if (const ExitStatus checked = CheckAxis(axis, session, streams);
            checked != ExitStatus::kSuccess) {
          return checked;
        }
      }
      return Watch(command, session, streams);
    // Sequences are not run from here. The grammar of a sequence line has no run, so this is a
    // second barrier behind the parser.
    case CommandKind::kRun:
      break;
  }
  streams.err << "run cannot be nested in a sequence\n";
  return ExitStatus::kBadArguments;
}

}  // namespace vexo_cli
