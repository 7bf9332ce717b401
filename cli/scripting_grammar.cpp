/*
 * Adds the scripting commands to a CLI11 parser that already holds the tool's other commands, and
 * turns what was parsed into a Command. The constructor binds options to the strings and flags in
 * Parts, a parse of the app fills them, and Take then converts them and makes the checks that need
 * more than one option. "sdo read" with several objects takes a detour: ObjectListReadArguments
 * rewrites the words to a hidden subcommand before the parse, and RestoreObjectListReadWords puts
 * the user's words back into the result.
 */
#include "cli/scripting_grammar.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <limits>

#include "cia402/cia402.h"
#include "cli/drive_words.h"
#include "cli/integer_option.h"

#ifndef VEXO_VERSION
// A build that defines no version still compiles and reports "vexo-drive unknown".
#define VEXO_VERSION "unknown"
#endif

namespace vexo_cli {
namespace {

// Upper bound of the millisecond and window options, so that the casts to int32_t and uint32_t in
// Take lose nothing.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// In CLI11 an empty string from a validator means accepted and any other text is the error shown.
// The axis parsed here is dropped; the option keeps its text and ToAxis parses it again.
CLI::Validator DriveAxis() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        AxisRef axis;
        if (ParseAxis(text, axis)) return {};
        return "'" + text + "' is not an axis: a drive axis 1 to 6";
      },
      "", "axis");
}

// Checks the form of an object and drops the parsed result, as DriveAxis does. It also lets the
// size "text" through, so a command that takes numbers alone has to refuse that later.
CLI::Validator ObjectSpecValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        ObjectSpec object;
        if (ParseObjectSpec(text, object)) return {};
        return "'" + text +
               "' is not an object: INDEX:SUB:SIZE, SIZE 1, 2, 4, 8 or text, for example "
               "0x6081:0:4";
      },
      "", "object");
}

// For text that an option's check has passed: the outcome of ParseInteger is ignored, so a
// malformed number would not be reported from here.
int64_t ToInteger(const std::string& text) {
  int64_t value = 0;
  ParseInteger(text, value);  // checked by the parser already
  return value;
}

// Has the same precondition as ToInteger: the text went through DriveAxis during the parse.
AxisRef ToAxis(const std::string& text) {
  AxisRef axis;
  ParseAxis(text, axis);
  return axis;
}

// VALUE, LOW..HIGH, or a name.
bool ParseExpected(const std::string& text, Expectation& expectation) {
  // Kept even when parsing fails below; the caller then returns an error.
  expectation.written = text;
  const auto dots = text.find("..");
  int64_t low = 0;
  int64_t high = 0;
  // "19990..20010" has its dots at position 5, so the bounds are characters 0 to 4 and everything
  // from 7 on. "5..3" is refused because low exceeds high, while "7..7" is a valid range of one
  // value.
  if (dots != std::string::npos) {
    if (!ParseInteger(text.substr(0, dots), low) || !ParseInteger(text.substr(dots + 2), high) ||
        low > high) {
      return false;
    }
    expectation.low = low;
    expectation.high = high;
    return true;
  }
  if (ParseInteger(text, low)) {
    // A single number is stored as a range with equal ends, 5 as low 5 and high 5, so both forms
    // fill the same two fields.
    expectation.low = low;
    expectation.high = low;
    return true;
  }
  return false;
}

// Words kept as they are in expectation.what; another word has to parse as an object. The error
// text in ExpectationError lists the same words, so a change here belongs there too.
constexpr const char* kStateValues[] = {"position",         "velocity",       "command-position",
                                        "command-velocity", "status-word",    "mode",
                                        "error-code",       "following-error"};

// Fills expectation in one of three shapes: a state name, a known word with a numeric range, or an
// object with a numeric range. Returns "" on success and otherwise the message for the user, in
// which case expectation may be partly filled.
std::string ExpectationError(const std::string& what, const std::string& value,
                             Expectation& expectation) {
  expectation.what = what;
  ObjectSpec object;
  if (what == "state") {
    if (!PowerStateByName(value)) {
      return "'" + value + "' is not a power state: " + PowerStateNames();
    }
    expectation.name = value;
    expectation.written = value;
    return {};
  }
  if (what == "al-state") {
    expectation.name = value;
    expectation.written = value;
    return {};
  }
  bool known = false;
  for (const char* name : kStateValues) known = known || what == name;
  if (!known) {
    // An object read as text is refused because the expected value is a number or a numeric range.
    if (!ParseObjectSpec(what, object) || object.text) {
      return "'" + what +
             "' is not something expect reads: state, al-state, position, velocity, "
             "command-position, command-velocity, status-word, mode, error-code, "
             "following-error, or an object INDEX:SUB:SIZE (SIZE 1, 2, 4 or 8)";
    }
    // An empty what marks that the value comes from the object and not from one of the known
    // words.
    expectation.what.clear();
    expectation.object = object;
  }
  if (!ParseExpected(value, expectation)) {
    return "'" + value + "' is not a value: a number, or a range LOW..HIGH";
  }
  return {};
}

}  // namespace

// Splits at the first two colons: in "0x6081:0:4" they are at 6 and 8, giving index 0x6081, sub 0
// and size 4. The rest after the second colon has to match a size exactly, so a third colon fails.
// The caller's object is written on success alone.
bool ParseObjectSpec(const std::string& text, ObjectSpec& object) {
  const auto first = text.find(':');
  // A missing first colon is carried over as npos, so the one test below covers both colons.
  const auto second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) return false;
  int64_t index = 0;
  int64_t sub = 0;
  // The ranges are checked on 64-bit values before the casts; otherwise 0x16081 would be cut to
  // 0x6081 and address another object.
  if (!ParseInteger(text.substr(0, first), index) ||
      !ParseInteger(text.substr(first + 1, second - first - 1), sub) || index < 0 ||
      index > 0xFFFF || sub < 0 || sub > 0xFF) {
    return false;
  }
  const std::string size = text.substr(second + 1);
  ObjectSpec parsed;
  parsed.index = static_cast<uint16_t>(index);
  parsed.sub = static_cast<uint8_t>(sub);
  if (size == "text") {
    parsed.text = true;
    parsed.size = 8;  // the most one read of the controller library carries
  } else if (size == "1" || size == "2" || size == "4" || size == "8") {
    // The size is known to be one digit here, so subtracting '0' gives its value: '4' becomes 4.
    parsed.size = size[0] - '0';
  } else {
    return false;
  }
  object = parsed;
  return true;
}

uint16_t ObjectIndexForAxis(uint16_t index, int32_t axis) {
  // Only indexes in the first axis's range move. An object such as 0x2012 comes back unchanged for
  // every axis, and so does an index beyond that range, which keeps one that already names a later
  // axis from being shifted again.
  if (index < 0x6000 || index >= 0x6000 + cia402::kAxisIndexStride) return index;
  return cia402::AxisObject(index, axis);
}

std::string ObjectName(uint16_t index, uint8_t sub) {
  // The longest result, "0xFFFF:FF", takes 10 bytes with its terminator. The subindex is
  // hexadecimal, so 10 is shown as 0A.
  char text[16];
  std::snprintf(text, sizeof(text), "0x%04X:%02X", static_cast<unsigned>(index),
                static_cast<unsigned>(sub));
  return text;
}

std::string VersionText() {
  return std::string("vexo-drive ") + VEXO_VERSION;
}

// The parser writes into these members by reference, so they live on the heap at a fixed address
// for as long as the grammar does. The App pointers belong to the parser's tree, which therefore
// has to outlive any call of Take.
struct ScriptingGrammar::Parts {
  ParseContext context = ParseContext::kProgram;
  CLI::App* params_save = nullptr;
  CLI::App* params_load = nullptr;
  CLI::App* params_diff = nullptr;
  CLI::App* wait = nullptr;
  CLI::App* sleep = nullptr;
  CLI::App* expect = nullptr;
  CLI::App* record = nullptr;
  CLI::App* fault_reset = nullptr;
  CLI::App* sdo_read_list = nullptr;
  std::vector<CLI::App*> moves;
  CLI::App* run = nullptr;

  // Numbers are held as text so that an empty string can mean "not given" and Take can choose the
  // default. Commands share members such as axis, which works because one command is read per
  // parse.
  std::string axis, file, condition, timeout, window, sleep_ms, what, value;
  std::vector<std::string> axes, objects;
  std::string duration, period, out, plot, record_out, record_plot;
  bool force = false, exit_code = false, check = false, sdo_signed = false;
};

ScriptingGrammar::ScriptingGrammar(CLI::App& app, ParseContext context)
    : parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  p.context = context;
  const auto add_axis = [&p](CLI::App* command) {
    command->add_option("AXIS", p.axis, "drive axis 1-6")
        ->type_name("")
        ->required()
        ->check(DriveAxis());
  };
  // The fallback is used for the help text alone. Take applies the real default through
  // timeout_or, so both places have to name the same constant.
  const auto add_timeout = [&p](CLI::App* command, uint32_t fallback, const std::string& what) {
    command
        ->add_option("--timeout", p.timeout,
                     "How long " + what + ", in ms (default " + std::to_string(fallback) + ")")
        ->type_name("MS")
        ->check(IntegerIn(1, kInt32Max));
  };

  CLI::App* params = app.add_subcommand(
      "params", "Save a drive axis's parameters to a JSON file, load them back, or compare");
  p.params_save = params->add_subcommand(
      "save",
      "Write the axis's profile, homing, limit and stop parameters (and the OBJECTs given) with "
      "the drive's identity to FILE; an existing FILE is replaced only once the new one is "
      "whole");
  p.params_load = params->add_subcommand(
      "load",
      "Write FILE's parameters to the axis and read each back to verify; a file of another "
      "product is refused unless --force");
  p.params_diff = params->add_subcommand(
      "diff", "Show where the axis's parameters differ from FILE's (status 0 unless --exit-code)");
  // CLI11 fills positional arguments in the order they were added: AXIS and FILE here, then the
  // OBJECTs that save gets below. Adding OBJECT first would change the command line.
  for (CLI::App* command : {p.params_save, p.params_load, p.params_diff}) {
    add_axis(command);
    command->add_option("FILE", p.file, "the parameter file (JSON)")->type_name("")->required();
  }
  p.params_save
      ->add_option("OBJECT", p.objects,
                   "more objects to keep, INDEX:SUB:SIZE with SIZE 1, 2, 4 or 8 bytes; a profile "
                   "object 0x6000-0x67FF is given as axis 1's")
      ->type_name("")
      ->check(ObjectSpecValidator());
  p.params_save->footer("Example: vexo-drive params save 1 axis1.json 0x2012:0:2");
  p.params_load->add_flag("--force", p.force, "Load a file saved from another product code");
  p.params_load->footer("Example: vexo-drive params load 1 axis1.json");
  p.params_diff->add_flag("--exit-code", p.exit_code, "End with status 1 when anything differs");
  p.params_diff->footer("Example: vexo-drive params diff 1 axis1.json");

  p.wait = app.add_subcommand("wait", "Wait until a drive axis shows CONDITION");
  add_axis(p.wait);
  p.wait
      ->add_option("CONDITION", p.condition,
                   "a status bit by name (" + StatusBitNames() +
                       "), not-BIT for a bit that is clear, position=N (feedback position "
                       "within --window counts of N), or velocity-zero (|feedback velocity| "
                       "at most --window counts/s)")
      ->type_name("")
      ->required();
  add_timeout(p.wait, kDefaultMoveTimeoutMs, "to wait");
  p.wait
      ->add_option("--window", p.window,
                   "counts for position=N, counts/s for velocity-zero (default 10)")
      ->type_name("N")
      ->check(IntegerIn(0, kInt32Max));
  p.wait->footer(
      "Example: vexo-drive run - <<< 'servo on 1; move abs 1 5000; wait 1 "
      "position=5000 --window 20 --timeout 3000'");

  p.sleep = app.add_subcommand("sleep", "Pause a sequence; Ctrl-C ends it");
  p.sleep->add_option("MS", p.sleep_ms, "milliseconds")
      ->type_name("")
      ->required()
      ->check(IntegerIn(0, kInt32Max));
  p.sleep->footer("Example (a line of a sequence file): sleep 250");

  p.expect = app.add_subcommand(
      "expect", "Fail (status 1) unless a value of the axis is VALUE or within LOW..HIGH");
  add_axis(p.expect);
  // Neither WHAT nor VALUE has a check of its own, because which values are valid depends on WHAT;
  // ExpectationError judges the pair once the parse is over.
  p.expect
      ->add_option("WHAT", p.what,
                   "state (power state), al-state (OP, SafeOP, ...), position, velocity "
                   "(feedback, counts and counts/s), command-position, command-velocity, "
                   "status-word, mode (0x6061), error-code (0x603F), following-error, or an "
                   "object INDEX:SUB:SIZE (read as signed when a bound is negative)")
      ->type_name("")
      ->required();
  p.expect
      ->add_option("VALUE", p.value,
                   "a number, a range LOW..HIGH, or for state and al-state a name (" +
                       PowerStateNames() + ")")
      ->type_name("")
      ->required();
  p.expect->footer("Example: vexo-drive expect 1 position 19990..20010");

  p.record = app.add_subcommand(
      "record",
      "Sample the process image of the axes (status and control word, mode, target, feedback "
      "position and velocity) into a CSV file with time stamps");
  p.record->add_option("AXIS", p.axes, "one or more drive axes 1-6")
      ->type_name("")
      ->required()
      ->check(DriveAxis());
  p.record->add_option("--duration", p.duration, "How long to record, in ms")
      ->type_name("MS")
      ->required()
      ->check(IntegerIn(1, kInt32Max));
  p.record->add_option("--out", p.out, "The CSV file to write")->type_name("FILE")->required();
  p.record
      ->add_option("--period", p.period,
                   "ms between samples (default 1: every cycle of a 1 ms bus)")
      ->type_name("MS")
      ->check(IntegerIn(1, 3600000));
  p.record
      ->add_option("--plot", p.plot,
                   "Also draw position and velocity over time into this PNG (needs gnuplot)")
      ->type_name("FILE");
  p.record->footer("Example: vexo-drive record 1 2 --duration 2000 --out axes.csv --plot axes.png");

  p.fault_reset = app.add_subcommand(
      "fault-reset",
      "Reset a fault of a drive axis (a rising edge of control-word bit 7) and wait until it "
      "has left fault");
  add_axis(p.fault_reset);
  add_timeout(p.fault_reset, kDefaultServoTimeoutMs, "the drive may take to leave fault");
  p.fault_reset->footer("Example: vexo-drive fault-reset 1");

  // The move commands belong to the base grammar and have to be in app before this constructor
  // runs. Their three forms share the two recording strings, and Take goes through p.moves to find
  // the one that was used.
  if (CLI::App* move = app.get_subcommand("move")) {
    for (const char* name : {"rel", "abs", "vel"}) {
      CLI::App* command = move->get_subcommand(name);
      command
          ->add_option("--record", p.record_out,
                       "With --wait: sample the axis's process image every ms of the move into "
                       "this CSV file")
          ->type_name("FILE");
      command->add_option("--plot", p.record_plot, "With --record: also draw it into this PNG")
          ->type_name("FILE");
      p.moves.push_back(command);
    }
  }

  if (CLI::App* sdo = app.get_subcommand("sdo")) {
    p.sdo_read_list = sdo->add_subcommand("read-list", "");
    // An empty group name keeps a subcommand out of CLI11's help, so the rewritten word is not
    // offered to the user.
    p.sdo_read_list->group("");  // reached as "sdo read AXIS OBJECT..."
    add_axis(p.sdo_read_list);
    p.sdo_read_list
        ->add_option("OBJECT", p.objects,
                     "INDEX:SUB:SIZE, SIZE in bytes (1, 2, 4, 8) or text; a profile object "
                     "0x6000-0x67FF is given as axis 1's")
        ->type_name("")
        ->required()
        ->check(ObjectSpecValidator());
    p.sdo_read_list->add_flag("--signed", p.sdo_signed, "Show the values as signed numbers");
    constexpr const char* kListExample = "vexo-drive sdo read 1 0x6041:0:2 0x6064:0:4 0x603F:0:2";
    p.sdo_read_list->footer(std::string("Example: ") + kListExample);
    if (CLI::App* sdo_read = sdo->get_subcommand("read")) {
      // The one-object form keeps its own example; the list form is told after it.
      sdo_read->footer(sdo_read->get_footer() +
                       "\n\nSeveral objects of a drive axis at once: sdo read AXIS "
                       "INDEX:SUB:SIZE... (AXIS a drive axis 1-6; SIZE in bytes, 1, 2, 4 or 8, or "
                       "text for a string such as 0x1008). Example: " +
                       kListExample);
    }
  }

  // run and --version exist for the program's own arguments, not for a line of a sequence. In
  // another context p.run stays null, which is why Take tests it first.
  if (context == ParseContext::kProgram) {
    if (CLI::App* run = app.get_subcommand("run")) {
      run->add_flag("--check", p.check,
                    "Only read and check the file (every line, and the parameter files it "
                    "loads); the network is not touched");
      run->footer("Example: vexo-drive run --check cli/examples/commissioning.seq");
      p.run = run;
    }
    app.set_version_flag("--version", VersionText(), "Show the version and end");
  }
}

ScriptingGrammar::~ScriptingGrammar() = default;

// The command has to carry the base grammar's fields already, since the check of the move options
// reads command.wait. A non-empty result means the command may be half filled and should not be
// run.
std::string ScriptingGrammar::Take(Command& command) const {
  const Parts& p = *parts_;
  ScriptingFields& s = command.scripting;
  const auto timeout_or = [&p](uint32_t fallback) {
    return p.timeout.empty() ? fallback : static_cast<uint32_t>(ToInteger(p.timeout));
  };
  const auto axis_only = [&p, &command] { command.axes.assign(1, ToAxis(p.axis)); };
  // Appends to the command's list, so the objects keep the order in which they were given.
  const auto objects = [&p, &s] {
    for (const std::string& text : p.objects) {
      ObjectSpec object;
      ParseObjectSpec(text, object);
      s.objects.push_back(object);
    }
  };
  if (p.params_save->parsed() || p.params_load->parsed() || p.params_diff->parsed()) {
    command.kind = p.params_save->parsed()   ? CommandKind::kParamsSave
                   : p.params_load->parsed() ? CommandKind::kParamsLoad
                                             : CommandKind::kParamsDiff;
    axis_only();
    command.file = p.file;
    s.force = p.force;
    s.exit_code = p.exit_code;
    objects();
    // Makes up for the option check, which accepts "text". load and diff have no OBJECT argument,
    // so the list is empty for them and the loop does nothing.
    for (const ObjectSpec& object : s.objects) {
      if (object.text) return "params save keeps numbers only: give a SIZE of 1, 2, 4 or 8";
    }
  } else if (p.wait->parsed()) {
    command.kind = CommandKind::kWait;
    axis_only();
    WaitCondition condition;
    // Parsed here just to report a bad condition before anything runs; the command carries the
    // text, not the parsed condition.
    if (std::string wrong = ParseWaitCondition(p.condition, condition); !wrong.empty()) {
      return wrong;
    }
    s.condition = p.condition;
    if (!p.window.empty()) s.window = static_cast<int32_t>(ToInteger(p.window));
    command.timeout_ms = timeout_or(kDefaultMoveTimeoutMs);
  } else if (p.sleep->parsed()) {
    command.kind = CommandKind::kSleep;
    s.sleep_ms = static_cast<uint32_t>(ToInteger(p.sleep_ms));
  } else if (p.expect->parsed()) {
    command.kind = CommandKind::kExpect;
    axis_only();
    if (std::string wrong = ExpectationError(p.what, p.value, s.expectation); !wrong.empty()) {
      return wrong;
    }
  } else if (p.record->parsed()) {
    command.kind = CommandKind::kRecord;
    command.axes.clear();
    for (const std::string& text : p.axes) command.axes.push_back(ToAxis(text));
    command.duration_ms = static_cast<uint32_t>(ToInteger(p.duration));
    command.period_ms = p.period.empty() ? 1 : static_cast<uint32_t>(ToInteger(p.period));
    s.out_file = p.out;
    s.plot_file = p.plot;
  } else if (p.fault_reset->parsed()) {
    command.kind = CommandKind::kFaultReset;
    axis_only();
    command.timeout_ms = timeout_or(kDefaultServoTimeoutMs);
  } else if (p.sdo_read_list != nullptr && p.sdo_read_list->parsed()) {
    command.kind = CommandKind::kSdoReadList;
    axis_only();
    objects();
    command.sdo_signed = p.sdo_signed;
  } else if (p.run != nullptr && p.run->parsed()) {
    s.check_only = p.check;
  }
  // Stands outside the chain above because a move keeps the kind and fields that the base grammar
  // gave it and gains just the two file names. With --plot alone the missing --record is reported
  // first; --record without --wait is refused next.
  for (const CLI::App* move : p.moves) {
    if (!move->parsed()) continue;
    if (!p.record_plot.empty() && p.record_out.empty()) return "--plot needs --record FILE";
    if (!p.record_out.empty() && !command.wait) {
      return "--record needs --wait: the recording is of the move until it ends";
    }
    s.out_file = p.record_out;
    s.plot_file = p.record_plot;
  }
  return {};
}

// Gives {sdo, read, 1, 0x6041:0:2} back as {sdo, read-list, 1, 0x6041:0:2}. The first word after
// "sdo read" that is not an option decides: unless it is a drive axis, the result is none and the
// arguments are parsed as they stand.
std::optional<std::vector<std::string>> ObjectListReadArguments(
    const std::vector<std::string>& args) {
  // The list form names an axis where the other names an object: "sdo read 1 0x6041:0:2".
  for (std::size_t i = 0; i + 2 < args.size(); ++i) {
    if (args[i] != "sdo" || args[i + 1] != "read") continue;
    for (std::size_t j = i + 2; j < args.size(); ++j) {
      if (args[j].rfind("-", 0) == 0) continue;  // an option such as --json or --signed
      AxisRef axis;
      if (!ParseAxis(args[j], axis) || axis.sdk) return std::nullopt;
      // Works on a copy, so the caller still has the user's own words for
      // RestoreObjectListReadWords.
      std::vector<std::string> rewritten = args;
      rewritten[i + 1] = "read-list";
      return rewritten;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// args are the words as typed, before the rewriting. Help, errors and usage get "read" back in
// place of the hidden name, and the text of a parsed command is rebuilt from args, joined by
// single spaces.
void RestoreObjectListReadWords(const std::vector<std::string>& args, ParseResult& result) {
  for (std::string* text : {&result.text, &result.usage}) {
    for (auto at = text->find("read-list"); at != std::string::npos;
         at = text->find("read-list", at)) {
      // 9 is the length of "read-list" and 4 that of "read", so the search goes on right after the
      // replacement.
      text->replace(at, 9, "read");
      at += 4;
    }
  }
  if (result.outcome == ParseResult::Outcome::kCommand) {
    result.command.text.clear();
    for (std::size_t i = 0; i < args.size(); ++i) {
      result.command.text += (i == 0 ? "" : " ") + args[i];
    }
  }
}

}  // namespace vexo_cli
