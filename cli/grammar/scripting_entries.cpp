// The words of what a sequence does between moves: waiting for, checking and recording what the
// drive shows, resetting a fault, and saying what a code means.
#include "cli/commands/handlers.h"
#include "cli/grammar/condition_words.h"
#include "cli/grammar/entry_parts.h"
#include "cli/grammar/values.h"

namespace vexo_cli {
namespace {

std::string ToWait(const CLI::App&, const RawValues& values, Command& command) {
  // Parsed into a local first, so a refused condition leaves the command's scripting fields
  // unchanged.
  WaitCondition condition;
  if (std::string wrong = ParseWaitCondition(values.Text("CONDITION"), condition); !wrong.empty()) {
    return wrong;
  }
  command.scripting.condition = values.Text("CONDITION");
  command.scripting.wait_condition = condition;
  // Without --window the field keeps its initial value of 10, the default the help text states.
  // The cast fits because the option's check stops at kInt32Max.
  if (!values.Text("--window").empty()) {
    command.scripting.window = static_cast<int32_t>(ToInteger(values.Text("--window")));
  }
  command.timeout_ms = TimeoutOr(values, kDefaultMoveTimeoutMs);
  return {};
}

// VALUE, LOW..HIGH, or a name.
bool ParseExpected(const std::string& text, Expectation& expectation) {
  // Stored before the text is judged, so expectation.written is set even when the function returns
  // false.
  expectation.written = text;
  const auto dots = text.find("..");
  int64_t low = 0;
  int64_t high = 0;
  if (dots != std::string::npos) {
    // For 19990..20010 the dots are at 5, so the low end is the first five characters and the high
    // end starts at 7. Both ends must be numbers: an open range such as 5.. depends on
    // ParseInteger taking an empty text. Equal ends are allowed, and 10..5 is refused.
    if (!ParseInteger(text.substr(0, dots), low) || !ParseInteger(text.substr(dots + 2), high) ||
        low > high) {
      return false;
    }
    expectation.low = low;
    expectation.high = high;
    return true;
  }
  if (ParseInteger(text, low)) {
    // A single number becomes a range with equal ends: 5000 is stored as low 5000 and high 5000,
    // so a comparison needs to handle ranges only.
    expectation.low = low;
    expectation.high = low;
    return true;
  }
  return false;
}

// The names that expect takes with a numeric VALUE. They are also written out in the refusal in
// ToExpectation and in the help of WHAT, which must be changed together with this list.
constexpr const char* kStateValues[] = {"position",         "velocity",       "command-position",
                                        "command-velocity", "status-word",    "mode",
                                        "error-code",       "following-error"};

std::string ToExpectation(const std::string& what, const std::string& value,
                          Expectation& expectation) {
  // WHAT decides how VALUE is read: state wants a power-state name, al-state takes any text, and
  // the remaining names and objects want a number or a range. The fields are filled as the checks
  // go, so after a refusal the expectation may be partly set and is not meant for use.
  expectation.what = what;
  SizedObject object;
  if (what == "state") {
    expectation.power_state = PowerStateByName(value);
    if (!expectation.power_state) {
      return "'" + value + "' is not a power state: " + PowerStateNames();
    }
    expectation.written = value;
    return {};
  }
  if (what == "al-state") {
    // The name is stored without being compared to a list here, so a misspelt AL state is not
    // refused at this point.
    expectation.name = value;
    expectation.written = value;
    return {};
  }
  bool known = false;
  for (const char* name : kStateValues) known = known || what == name;
  if (!known) {
    // Asked before the general parse so that an INDEX:SUB without a known size, or a size that
    // contradicts the table, gets its own explanation instead of the long list of what expect
    // reads.
    if (std::string unknown = UnknownObjectWithoutSize(what); !unknown.empty()) {
      return unknown + " (SIZE 1, 2, 4 or 8)";
    }
    if (std::string contradiction = SizeAgainstTable(what); !contradiction.empty()) {
      return "'" + what + "': " + contradiction + " (INDEX:SUB alone reads it in its size)";
    }
    // A text object is refused even though it parses, because the expected value is a number or a
    // range and text cannot be compared with bounds.
    if (!ParseSizedObject(what, object) || object.text) {
      return "'" + what +
             "' is not something expect reads: state, al-state, position, velocity, "
             "command-position, command-velocity, status-word, mode, error-code, "
             "following-error, or an object INDEX:SUB:SIZE (SIZE 1, 2, 4 or 8; INDEX:SUB alone "
             "for a number object this program knows)";
    }
    // An empty what together with a set object marks an object expectation. For 0x6064:0:4 the
    // name is cleared and the parsed index, subindex and size are kept instead.
    expectation.what.clear();
    expectation.object = object;
  }
  if (!ParseExpected(value, expectation)) {
    return "'" + value + "' is not a value: a number, or a range LOW..HIGH";
  }
  return {};
}

std::string ToRecord(const CLI::App&, const RawValues& values, Command& command) {
  command.duration_ms = static_cast<uint32_t>(ToInteger(values.Text("--duration")));
  // A period left out becomes 1 ms, matching the help of --period. --duration needs no such
  // fallback because the parser requires it.
  command.period_ms = values.Text("--period").empty()
                          ? 1
                          : static_cast<uint32_t>(ToInteger(values.Text("--period")));
  command.scripting.out_file = values.Text("--out");
  // Stays empty when --plot was not given; the CSV path above cannot be left out.
  command.scripting.plot_file = values.Text("--plot");
  return {};
}

}  // namespace

CommandFamily ScriptingCommands() {
  CommandFamily family;
  // An entry carries two functions that belong together: the first declares the arguments, the
  // second moves their checked texts into the Command and returns an empty string or a refusal. An
  // option renamed in one must be renamed in the other, since a name without a slot reads as empty
  // rather than failing.
  family.commands = {
      {{"wait"},
       "Wait until a drive axis shows CONDITION",
       "Example: vexo-drive run - <<< 'servo on 1; move abs 1 5000; wait 1 position=5000 "
       "--window 20 --timeout 3000'",
       CommandKind::kWait,
       handlers::WaitFor,
       [](CLI::App& command, RawValues& values) {
         AddDriveAxis(command, values);
         // No check is attached because the text has several forms; ToWait judges it after the
         // parse through ParseWaitCondition.
         command
             .add_option("CONDITION", values.Text("CONDITION"),
                         "a status bit by name (" + StatusBitNames() +
                             "), not-BIT for a bit that is clear, position=N (feedback position "
                             "within --window counts of N), or velocity-zero (|feedback velocity| "
                             "at most --window counts/s)")
             ->type_name("")
             ->required();
         // The fallback here only appears in the help text. The one that takes effect is passed to
         // TimeoutOr in ToWait, so the two must be the same constant; fault-reset has the same
         // pair with kDefaultServoTimeoutMs.
         AddTimeout(command, values, kDefaultMoveTimeoutMs, "to wait");
         command
             .add_option("--window", values.Text("--window"),
                         "counts for position=N, counts/s for velocity-zero (default 10)")
             ->type_name("N")
             ->check(IntegerIn(0, kInt32Max));
       },
       ToWait},
      {{"sleep"},
       "Pause a sequence; Ctrl-C ends it",
       "Example (a line of a sequence file): sleep 250",
       CommandKind::kSleep,
       handlers::SleepFor,
       [](CLI::App& command, RawValues& values) {
         // Zero is accepted as a pause. The upper limit keeps the value within the unsigned 32-bit
         // field it is cast to.
         command.add_option("MS", values.Text("MS"), "milliseconds")
             ->type_name("")
             ->required()
             ->check(IntegerIn(0, kInt32Max));
       },
       [](const CLI::App&, const RawValues& values, Command& command) {
         command.scripting.sleep_ms = static_cast<uint32_t>(ToInteger(values.Text("MS")));
         return std::string();
       }},
      {{"expect"},
       "Fail (status 1) unless a value of the axis is VALUE or within LOW..HIGH",
       "Example: vexo-drive expect 1 position 19990..20010",
       CommandKind::kExpect,
       handlers::Expect,
       [](CLI::App& command, RawValues& values) {
         AddDriveAxis(command, values);
         command
             .add_option("WHAT", values.Text("WHAT"),
                         "state (power state), al-state (OP, SafeOP, ...), position, velocity "
                         "(feedback, counts and counts/s), command-position, command-velocity, "
                         "status-word, mode (0x6061), error-code (0x603F), following-error, or an "
                         "object INDEX:SUB (in the size and sign the program knows the drive's "
                         "object by) or INDEX:SUB:SIZE (read as signed when a bound is negative)")
             ->type_name("")
             ->required();
         // VALUE cannot be checked on its own, since operation-enabled is right for state and
         // wrong for position. ToExpectation sees both words and decides.
         command
             .add_option("VALUE", values.Text("VALUE"),
                         "a number, a range LOW..HIGH, or for state and al-state a name (" +
                             PowerStateNames() + ")")
             ->type_name("")
             ->required();
       },
       [](const CLI::App&, const RawValues& values, Command& command) {
         return ToExpectation(values.Text("WHAT"), values.Text("VALUE"),
                              command.scripting.expectation);
       }},
      {{"record"},
       "Sample the process image of the axes (status and control word, mode, target, feedback "
       "position and velocity) into a CSV file with time stamps",
       "Example: vexo-drive record 1 2 --duration 2000 --out axes.csv --plot axes.png",
       CommandKind::kRecord,
       handlers::Record,
       [](CLI::App& command, RawValues& values) {
         AddAxes(command, values, "one or more drive axes 1-6", true);
         command.add_option("--duration", values.Text("--duration"), "How long to record, in ms")
             ->type_name("MS")
             ->required()
             ->check(IntegerIn(1, kInt32Max));
         command.add_option("--out", values.Text("--out"), "The CSV file to write")
             ->type_name("FILE")
             ->required();
         command
             .add_option("--period", values.Text("--period"),
                         "ms between samples (default 1: every cycle of a 1 ms bus)")
             ->type_name("MS")
             ->check(IntegerIn(1, 3600000));
         command
             .add_option("--plot", values.Text("--plot"),
                         "Also draw position and velocity over time into this PNG (needs gnuplot)")
             ->type_name("FILE");
       },
       ToRecord},
      {{"fault-reset"},
       "Reset a fault of a drive axis (a rising edge of control-word bit 7) and wait until it "
       "has left fault",
       "Example: vexo-drive fault-reset 1",
       CommandKind::kFaultReset,
       handlers::FaultReset,
       [](CLI::App& command, RawValues& values) {
         AddDriveAxis(command, values);
         AddTimeout(command, values, kDefaultServoTimeoutMs, "the drive may take to leave fault");
       },
       [](const CLI::App&, const RawValues& values, Command& command) {
         command.timeout_ms = TimeoutOr(values, kDefaultServoTimeoutMs);
         return std::string();
       }},
  };
  // Built apart from the list so that needs_network can be set by name on the finished entry,
  // without spelling out the members that lie between it and the last function.
  CommandEntry explain{
      {"explain"},
      "Say what a code means: a CiA 402 error code (0x603F, 0 to 0xFFFF), an SDO abort code, a "
      "code of the drive layer, or an SDK code of the simulated controller; needs no network",
      "Example: vexo-drive explain 0x8611",
      CommandKind::kExplain,
      handlers::Explain,
      [](CLI::App& command, RawValues& values) {
        command
            .add_option("CODE", values.Text("CODE"),
                        "the code, decimal or 0x-hexadecimal (an abort code as 0x06020000)")
            ->type_name("")
            ->required();
      },
      [](const CLI::App&, const RawValues& values, Command& command) {
        // The text is kept beside the number, and stored first because the refusal below quotes
        // it. The option has no range check, so the only test is whether ParseInteger can read the
        // text.
        command.explain_text = values.Text("CODE");
        if (!ParseInteger(command.explain_text, command.explain_code)) {
          return "CODE: " + command.explain_text + " is not a number";
        }
        return std::string();
      }};
  explain.needs_network = false;
  family.commands.push_back(std::move(explain));
  return family;
}

}  // namespace vexo_cli
