// The words of what the panel's axis controls do: the bus and an axis shown, the servo, the moves
// and the stops.
#include "cli/commands/handlers.h"
#include "cli/grammar/entry_parts.h"

namespace vexo_cli {
namespace {

using drive_settings::kHomeMethod;

// Gives the four-argument recording wrapper the three-argument shape of a CommandHandler, with
// handlers::Move as the work to be recorded. The table holds plain function pointers, so a lambda
// that captures would not fit.
ExitStatus MoveRecordingIfAsked(const Command& command, const NetworkSession& session,
                                Streams& streams) {
  return handlers::RecordingIfAsked(handlers::Move, command, session, streams);
}

// There is no --wait here, because servo waits in any case. The default passed to the help must be
// the one ToServo falls back on, or the help would promise another time-out.
void AddServoTimeout(CLI::App& command, RawValues& values) {
  AddAnyAxis(command, values);
  AddTimeout(command, values, kDefaultServoTimeoutMs, "the drive may take to show it");
}

std::string ToServo(const CLI::App& parsed, const RawValues& values, Command& command) {
  // One converter serves both commands and tells them apart by the last word of the path. A name
  // other than "on" counts as off.
  command.on = parsed.get_name() == "on";
  command.timeout_ms = TimeoutOr(values, kDefaultServoTimeoutMs);
  return {};
}

// The value of a move, and the recording of it that --record asks for.
void AddMove(CLI::App& command, RawValues& values, const char* name, const char* what,
             const char* waits_for) {
  // The argument is shown as DISTANCE, POSITION or VELOCITY, but its text is stored under "VALUE"
  // each time, so ToMove needs to look in one place only. IntegerIn holds the text to the int32
  // range before ToMove converts it.
  AddDriveAxisExplainingSdk(command, values);
  command.add_option(name, values.Text("VALUE"), what)
      ->required()
      ->type_name("INT")
      ->check(IntegerIn(kInt32Min, kInt32Max));
  AddWait(command, values, waits_for);
  command
      .add_option("--record", values.Text("--record"),
                  "With --wait: sample the axis's process image every ms of the move into "
                  "this CSV file")
      ->type_name("FILE");
  command.add_option("--plot", values.Text("--plot"), "With --record: also draw it into this PNG")
      ->type_name("FILE");
}

std::string ToMove(const CLI::App& parsed, const RawValues& values, Command& command) {
  const std::string& name = parsed.get_name();
  // What is neither rel nor abs becomes a velocity move, so a further kind of move needs its own
  // branch here.
  command.move_kind = name == "rel"   ? MoveKind::kRelative
                      : name == "abs" ? MoveKind::kAbsolute
                                      : MoveKind::kVelocity;
  command.value = ToInt32(values.Text("VALUE"));
  command.wait = values.Flag("--wait");
  command.timeout_ms = TimeoutOr(values, kDefaultMoveTimeoutMs);
  const std::string& record = values.Text("--record");
  const std::string& plot = values.Text("--plot");
  // Both rules are told before anything runs. --plot alone stops at the first; --record without
  // --wait passes it and stops at the second, since without a wait there is no end of the move to
  // record up to. With neither option, both file names stay empty.
  if (!plot.empty() && record.empty()) return "--plot needs --record FILE";
  if (!record.empty() && !command.wait) {
    return "--record needs --wait: the recording is of the move until it ends";
  }
  command.scripting.out_file = record;
  command.scripting.plot_file = plot;
  return {};
}

// halt, quickstop and home: a wait for what they started.
std::string ToWaited(const CLI::App&, const RawValues& values, Command& command) {
  command.wait = values.Flag("--wait");
  // Homing, halt and quick stop share the default time-out of the moves.
  command.timeout_ms = TimeoutOr(values, kDefaultMoveTimeoutMs);
  return {};
}

std::string ToHome(const CLI::App& parsed, const RawValues& values, Command& command) {
  // The text is tested, not the number, so --method 0 counts as given. Without the option
  // home_method is left alone, and homing uses the method last written.
  if (!values.Text(kHomeMethod.option).empty()) {
    command.home_method = ToInt32(values.Text(kHomeMethod.option));
  }
  return ToWaited(parsed, values, command);
}

}  // namespace

// Builds the family's part of the command table. A group's name must equal the first word of its
// commands' paths, since GroupCommand finds the summary and footer by that name. The entries are
// filled by position, so a new field in the middle of CommandEntry would shift them; fields left
// out keep their defaults.
CommandFamily AxisCommands() {
  CommandFamily family;
  family.groups = {
      {"servo", "Switch an axis's servo on or off", "Example: vexo-drive servo on 1"},
      {"move", "Start a relative, absolute or velocity move of an axis in operation enabled",
       "Example: vexo-drive move abs 1 20000 --wait"},
  };
  CommandEntry list{{"list"},
                    "List the slaves and the axes with their AL states",
                    "Example: vexo-drive list",
                    CommandKind::kList,
                    handlers::List};
  CommandEntry state{{"state"},
                     "Show an axis: AL state, status word, command and feedback position and "
                     "velocity",
                     "Example: vexo-drive state 1",
                     CommandKind::kState,
                     handlers::State,
                     AddAnyAxis};
  // Without this flag TakeCommand refuses an sdk:N axis for the command. The flag also puts the
  // command's name into the list that the refusal prints.
  state.sdk_axis = true;
  CommandEntry servo_on{{"servo", "on"},
                        "Enable operation and wait until it shows",
                        "Example: vexo-drive servo on 1 --timeout 5000",
                        CommandKind::kServo,
                        handlers::Servo,
                        AddServoTimeout,
                        ToServo};
  servo_on.sdk_axis = true;
  // Copied after sdk_axis is set, so off takes over the flag, the handler, the arguments and
  // ToServo; only the path and the texts differ.
  CommandEntry servo_off = servo_on;
  servo_off.path = {"servo", "off"};
  servo_off.summary = "Disable operation and wait until it shows";
  servo_off.footer = "Example: vexo-drive servo off sdk:0";

  // The three moves differ in name, texts and argument. The add functions below capture nothing,
  // which lets them convert to the plain function pointer expected here.
  const auto move = [](const char* name, const char* summary, const char* example,
                       void (*add)(CLI::App&, RawValues&)) {
    return CommandEntry{{"move", name},       summary, example, CommandKind::kMove,
                        MoveRecordingIfAsked, add,     ToMove,  TimeoutNeedsWait};
  };
  // The order is also that of the help. Keep servo on and off together: SdkAxisCommands drops a
  // repeated name only when it directly follows itself among the commands that take an SDK axis.
  family.commands = {
      list,
      state,
      servo_on,
      servo_off,
      move("rel", "Relative move by DISTANCE",
           "Example: vexo-drive move rel 1 -5000 --wait --timeout 5000",
           [](CLI::App& command, RawValues& values) {
             // The distance counts from the demand position, not from the measured one, so a
             // remaining following error does not shift the target.
             AddMove(command, values, "DISTANCE", "counts from the demand position",
                     "Wait until the target is reached");
           }),
      move("abs", "Absolute move to POSITION", "Example: vexo-drive move abs 1 20000 --wait",
           [](CLI::App& command, RawValues& values) {
             AddMove(command, values, "POSITION", "target position in counts",
                     "Wait until the target is reached");
           }),
      move("vel", "Velocity move at VELOCITY", "Example: vexo-drive move vel 1 -8000 --wait",
           [](CLI::App& command, RawValues& values) {
             AddMove(command, values, "VELOCITY", "target velocity in counts/s",
                     "Wait until the velocity is reached");
           }),
      {{"home"},
       "Start homing, with the method last written or --method",
       "Example: vexo-drive home 1 --method 17 --wait --timeout 10000",
       CommandKind::kHome,
       handlers::Home,
       [](CLI::App& command, RawValues& values) {
         // kHomeMethod supplies the option's name, the key of its text and its limits, and ToHome
         // reads by the same key, so the two cannot drift apart.
         AddDriveAxisExplainingSdk(command, values);
         command
             .add_option(kHomeMethod.option, values.Text(kHomeMethod.option),
                         "Homing method (0x6098, -128 to 127) to write first")
             ->type_name("INT")
             ->check(IntegerIn(kHomeMethod.low, kHomeMethod.high));
         AddWait(command, values, "Wait until homing is attained");
       },
       ToHome,
       TimeoutNeedsWait},
      {{"halt"},
       "Halt the axis on its deceleration ramp; it stays enabled. Confirms from the status word "
       "that the drive took it",
       "Example: vexo-drive halt 1 --wait",
       CommandKind::kHalt,
       handlers::HaltOrQuickStop,
       [](CLI::App& command, RawValues& values) {
         // halt and quickstop share handler and converter; the kind in their entries is what sets
         // them apart.
         AddDriveAxisExplainingSdk(command, values);
         AddWait(command, values, "Wait until the axis stands (velocity 0)");
       },
       ToWaited,
       TimeoutNeedsWait},
      {{"quickstop"},
       "Quick stop the axis on its quick-stop ramp; it ends up switched off (or in quick stop "
       "active, as 0x605A says). Confirms from the status word that the drive took it",
       "Example: vexo-drive quickstop 1 --wait",
       CommandKind::kQuickStop,
       handlers::HaltOrQuickStop,
       [](CLI::App& command, RawValues& values) {
         // Which state ends the wait depends on the drive's 0x605A setting, so the help names the
         // object and not a state.
         AddDriveAxisExplainingSdk(command, values);
         AddWait(command, values, "Wait until the axis stands in the state that 0x605A names");
       },
       ToWaited,
       TimeoutNeedsWait},
  };
  return family;
}

}  // namespace vexo_cli
