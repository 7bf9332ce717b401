/*
 * Turns a list of words into a Command ready to run, a help text, or an error with its usage line.
 * ParseCommandLine declares the grammar with CLI11, whose options store raw texts in one
 * RawArguments; validators check those texts during the parse, and only afterwards are they
 * converted to numbers and axes. The same small parsers, ParseInteger, ParseAxis and ParseObject,
 * serve both steps, which is why the conversions can ignore their results. Rules that involve
 * several options, such as a value against its size, are checked last, before the result is marked
 * as a command.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>
#include <limits>
#include <memory>
#include <tuple>

#include "cli/integer_option.h"
#include "cli/scripting_grammar.h"

namespace vexo_cli {
namespace {

// Used for the CLI11 app and for the start of usage lines; the footers and examples below spell
// the name out in their own texts.
constexpr const char* kProgramName = "vexo-drive";
// Held as 64-bit numbers because IntegerIn compares in 64 bits: a text just beyond the 32-bit
// range is still parsed exactly and then refused, instead of wrapping into range.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// Built once, on first use, and shared by the options that take an axis. CLI11 reads an empty
// return as valid and any other text as the error message.
const CLI::Validator& AxisValidator() {
  static const CLI::Validator validator(
      [](std::string& text) -> std::string {
        // Only a trial parse: the result is dropped and ToAxis parses the same text again once the
        // whole command line has been accepted.
        AxisRef axis;
        if (ParseAxis(text, axis)) return {};
        return "'" + text + "' is not an axis: a drive axis 1 to 6, or sdk:N for axis N of the SDK";
      },
      "", "axis");
  return validator;
}

// Splits at the first colon and parses both halves, so 0x6081:0 gives index 0x6081 and sub 0. A
// second colon ends up in the sub half, where ParseInteger refuses it. The outputs are written
// only on success.
bool ParseObject(const std::string& text, uint16_t& index, uint8_t& sub) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) return false;
  int64_t index_value = 0;
  int64_t sub_value = 0;
  if (!ParseInteger(text.substr(0, colon), index_value) ||
      !ParseInteger(text.substr(colon + 1), sub_value)) {
    return false;
  }
  // Checked while still 64 bits wide: after the casts below, 0x16081 would have become the valid
  // looking index 0x6081.
  if (index_value < 0 || index_value > 0xFFFF || sub_value < 0 || sub_value > 0xFF) return false;
  index = static_cast<uint16_t>(index_value);
  sub = static_cast<uint8_t>(sub_value);
  return true;
}

// Accepts exactly what ParseObject accepts, so the later conversion of the same text cannot fail.
const CLI::Validator& ObjectValidator() {
  static const CLI::Validator validator(
      [](std::string& text) -> std::string {
        uint16_t index = 0;
        uint8_t sub = 0;
        if (ParseObject(text, index, sub)) return {};
        return "'" + text + "' is not an object: INDEX:SUB, for example 0x6081:0";
      },
      "", "object");
  return validator;
}

// The narrowing cast relies on the option's validator having kept the text within 32 bits. The
// VALUE of sdo write may go up to 0xFFFFFFFF and therefore does not pass through here.
int32_t ToInt32(const std::string& text) {
  int64_t value = 0;
  ParseInteger(text, value);  // validated by the parser already
  return static_cast<int32_t>(value);
}

// Asks the option's count rather than the value, so that a given 0 stays distinct from an option
// that was left out. The write commands need this difference to keep the settings that were not
// named.
std::optional<int32_t> OptionalInt32(const CLI::Option* option, const std::string& text) {
  if (option->count() == 0) return std::nullopt;
  return ToInt32(text);
}

// For texts that AxisValidator has passed; with any other text the default AxisRef would come back
// without notice.
AxisRef ToAxis(const std::string& text) {
  AxisRef axis;
  ParseAxis(text, axis);
  return axis;
}

// The raw texts of every option; converted once CLI11 has checked them.
struct RawArguments {
  // ParseInteger refuses an empty text, so a numeric field that is still empty after a successful
  // parse means that its option was not given.
  std::string axis;
  std::vector<std::string> watch_axes;
  std::string value;
  // Shared by servo on, servo off and the commands that add_wait serves; each of them applies its
  // own default when this is empty.
  std::string timeout;
  // Filled by --method of home as well as of homing write.
  std::string method;
  std::string velocity, acceleration, deceleration, target_velocity;
  std::string switch_speed, zero_speed, homing_acceleration;
  std::string slave, sdo_axis, object, size, sdo_value;
  // Because csv is preset, the text alone cannot tell whether --format csv was typed; the option's
  // count is needed for that.
  std::string period, duration, format = "csv";
  std::string file;
  bool wait = false;
  bool sdo_signed = false;
};

// Without an argument, CLI11's get_subcommands returns the subcommands that were parsed. The
// recursion follows the first one on each level and appends its name, so for move abs the name
// grows to "vexo-drive move abs".
const CLI::App* DeepestParsed(const CLI::App* app, std::string& name) {
  const auto parsed = app->get_subcommands();
  if (parsed.empty()) return app;
  name += " " + parsed.front()->get_name();
  return DeepestParsed(parsed.front(), name);
}

// Also works after a failed parse: it describes the deepest command the parser had reached, so a
// bad value for move abs shows the usage of move abs rather than that of the whole tool.
std::string UsageLine(const CLI::App& app) {
  std::string name = kProgramName;
  const CLI::App* deepest = DeepestParsed(&app, name);
  // make_usage belongs to CLI::Formatter and not to its base class, hence the cast; a formatter of
  // another type gets the plain fallback line.
  auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(deepest->get_formatter());
  std::string usage = formatter ? formatter->make_usage(deepest, name) : "Usage: " + name;
  while (!usage.empty() && (usage.back() == '\n' || usage.back() == ' ')) usage.pop_back();
  return usage;
}

// A --timeout given to a command whose --wait was not.
bool TimeoutWithoutWait(const std::vector<CLI::Option*>& waits,
                        const std::vector<CLI::Option*>& timeouts) {
  // The two lists run in parallel: entry i of both belongs to the same command. The servo commands
  // are in neither, as their --timeout stands without a --wait.
  for (std::size_t i = 0; i < waits.size(); ++i) {
    if (timeouts[i]->count() != 0 && waits[i]->count() == 0) return true;
  }
  return false;
}

// Pads to four digits but does not cut longer numbers, so an index past the 16-bit range, such as
// 0x10800, is shown in full in the error message.
std::string HexIndex(int64_t index) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%04llX", static_cast<long long>(index));
  return text;
}

}  // namespace

// Reads an optional sign, then an optional 0x, then digits up to the end of the text. A leading
// zero does not mean octal: 010 is 10. Blanks and trailing characters make it fail, and value is
// left untouched on failure.
bool ParseInteger(const std::string& text, int64_t& value) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  int base = 10;
  // Needs a character after the 0, so a lone 0 stays a decimal number. The sign comes before the
  // prefix: -0x10 is -16.
  if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  // Catches the empty text, a lone sign and a bare 0x, which have no digits at all.
  if (pos >= text.size()) return false;
  // Accumulated as a magnitude up to 2^63, so that the most negative 64-bit value still fits.
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
  uint64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    // The ctype functions need a value in the range of unsigned char; a plain char can be negative
    // for bytes above 0x7F.
    const auto c = static_cast<unsigned char>(text[pos]);
    int digit = 0;
    if (std::isdigit(c)) {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(c)) {
      digit = std::tolower(c) - 'a' + 10;
    } else {
      return false;
    }
    // Tests before multiplying, so the magnitude never passes 2^63. With 922337203685477580 read
    // so far, a final 8 gives exactly 2^63 and is let through, while a final 9 lowers the quotient
    // to 922337203685477579 and is refused.
    if (magnitude > (kLimit - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) {
      return false;
    }
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  // 2^63 exists only as a negative number: -9223372036854775808 is accepted, the same digits
  // without the sign are not.
  if (!negative && magnitude == kLimit) return false;
  // The negation is done in unsigned arithmetic, because 2^63 has no positive signed counterpart
  // that could be negated.
  value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

// Both bounds are inclusive. They are captured by value because the validator lives on in the
// option after this call has returned. The text is checked but not rewritten, so the option stores
// it as typed.
CLI::Validator IntegerIn(int64_t low, int64_t high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        int64_t value = 0;
        if (!ParseInteger(text, value)) {
          return "'" + text + "' is not a number (decimal, or hexadecimal with 0x)";
        }
        if (value < low || value > high) {
          return "'" + text + "' is outside " + std::to_string(low) + " to " + std::to_string(high);
        }
        return {};
      },
      "", "integer");
}

// The prefix decides between the two number spaces: sdk:1 and 1 are different axes. The number may
// be hexadecimal too, so sdk:0x10 is axis 16. axis is assigned only on success.
bool ParseAxis(const std::string& text, AxisRef& axis) {
  int64_t number = 0;
  // Searching backwards from position 0 matches at the very start of the text or not at all.
  if (text.rfind("sdk:", 0) == 0) {
    if (!ParseInteger(text.substr(4), number) || number < 0 || number > 255) return false;
    axis = AxisRef{true, static_cast<int32_t>(number)};
    return true;
  }
  if (!ParseInteger(text, number) || number < 1 || number > 6) return false;
  axis = AxisRef{false, static_cast<int32_t>(number)};
  return true;
}

// The reverse of ParseAxis, with the number in decimal: an axis typed as sdk:0x10 is named sdk:16.
std::string AxisName(const AxisRef& axis) {
  return axis.sdk ? "sdk:" + std::to_string(axis.number) : std::to_string(axis.number);
}

// Declares the grammar, parses, converts, then checks the rules between options. Each of these
// stages can return early with an error. The grammar is built anew on every call, so no state is
// carried from one line of a sequence to the next.
ParseResult ParseCommandLine(const std::vector<std::string>& args, ParseContext context) {
  // An object list read arrives in words of its own; it is translated to other arguments and
  // parsed by a second call of this function. The translated words must not be recognised here
  // again, or the recursion would not end.
  if (const auto list_read = ObjectListReadArguments(args)) {
    ParseResult result = ParseCommandLine(*list_read, context);
    RestoreObjectListReadWords(args, result);
    return result;
  }
  CLI::App app{
      "Commands a six-axis CiA 402 drive, and the axes of the controller's motion layer, "
      "from a shell or a sequence file.",
      kProgramName};
  // CLI11 hands this setting down to subcommands when they are created, so it has to come before
  // the first add_subcommand.
  app.fallthrough();  // --json may follow the command

  // Starts out with the outcome kError; only the last lines of this function turn it into
  // kCommand.
  ParseResult result;
  RawArguments raw;
  bool json = false;
  app.add_flag("--json", json, "Output for machines: one JSON object per result line");
  if (context == ParseContext::kProgram) {
    app.add_option("--library", result.library,
                   "The controller library to load instead of the one found beside the program "
                   "or on the system's library path")
        ->type_name("PATH");
  }
  app.footer(
      "Every call is a session of its own: the network is brought up, the command runs, and the "
      "network is closed again (also on Ctrl-C, SIGTERM, SIGHUP or a closed output). Steps that "
      "belong together go into a sequence file: vexo-drive run FILE.\n"
      "AXIS is a drive axis 1 to 6, or sdk:N for axis N of the SDK's motion layer. Positions are "
      "in counts, velocities in counts/s, accelerations in counts/s^2, times in ms. Numbers are "
      "decimal or hexadecimal (0x...).\n"
      "Exit status: 0 success, 1 operation failed, 2 bad arguments, 3 library missing, "
      "4 bring-up failed, 5 drive or axis not found, 6 time-out, 7 homing interrupted, "
      "130 Ctrl-C (watch: 0), 129 SIGHUP or console closed, 143 SIGTERM, 141 output closed "
      "(watch: 0).\n"
      "Example: vexo-drive servo on 1");

  // The positional arguments are filled in the order they are added, so this comes before the
  // value of a move. sdk_too changes only the help text: the validator accepts sdk:N everywhere,
  // and commands that cannot use it are refused at the end with a message that says why.
  const auto add_axis = [&raw](CLI::App* command, bool sdk_too = false) {
    command
        ->add_option("AXIS", raw.axis,
                     sdk_too ? "drive axis 1-6, or sdk:N for axis N of the SDK's motion layer"
                             : "drive axis 1-6")
        ->type_name("")
        ->required()
        ->check(AxisValidator());
  };
  std::vector<CLI::Option*> wait_flags;
  std::vector<CLI::Option*> timeout_options;
  // Adds both options together and records them at the same position of the two lists, which
  // TimeoutWithoutWait depends on.
  const auto add_wait = [&](CLI::App* command, const char* what) {
    wait_flags.push_back(command->add_flag("--wait", raw.wait, what));
    timeout_options.push_back(command
                                  ->add_option("--timeout", raw.timeout,
                                               "Bound of --wait in ms (default " +
                                                   std::to_string(kDefaultMoveTimeoutMs) +
                                                   "); needs --wait")
                                  ->type_name("MS")
                                  ->check(IntegerIn(1, kInt32Max)));
  };
  const auto example = [](CLI::App* command, const std::string& text) {
    command->footer("Example: vexo-drive " + text);
  };

  CLI::App* list = app.add_subcommand("list", "List the slaves and the axes with their AL states");
  example(list, "list");

  CLI::App* state = app.add_subcommand(
      "state", "Show an axis: AL state, status word, command and feedback position and velocity");
  add_axis(state, true);
  example(state, "state 1");

  CLI::App* servo = app.add_subcommand("servo", "Switch an axis's servo on or off");
  CLI::App* servo_on = servo->add_subcommand("on", "Enable operation and wait until it shows");
  CLI::App* servo_off = servo->add_subcommand("off", "Disable operation and wait until it shows");
  example(servo, "servo on 1");
  example(servo_on, "servo on 1 --timeout 5000");
  example(servo_off, "servo off sdk:0");
  // This --timeout stays out of timeout_options, since the servo commands have no --wait that it
  // could be missing.
  for (CLI::App* command : {servo_on, servo_off}) {
    add_axis(command, true);
    command
        ->add_option("--timeout", raw.timeout,
                     "How long the drive may take to show it, in ms (default " +
                         std::to_string(kDefaultServoTimeoutMs) + ")")
        ->type_name("MS")
        ->check(IntegerIn(1, kInt32Max));
  }

  CLI::App* move = app.add_subcommand(
      "move", "Start a relative, absolute or velocity move of an axis in operation enabled");
  CLI::App* move_rel = move->add_subcommand("rel", "Relative move by DISTANCE");
  CLI::App* move_abs = move->add_subcommand("abs", "Absolute move to POSITION");
  CLI::App* move_vel = move->add_subcommand("vel", "Velocity move at VELOCITY");
  example(move, "move abs 1 20000 --wait");
  example(move_rel, "move rel 1 -5000 --wait --timeout 5000");
  example(move_abs, "move abs 1 20000 --wait");
  example(move_vel, "move vel 1 -8000 --wait");
  // The three moves differ only in the name and meaning of their number, so all of them store it
  // in raw.value and share its 32-bit range.
  for (auto [command, name, what] :
       {std::tuple{move_rel, "DISTANCE", "counts from the demand position"},
        std::tuple{move_abs, "POSITION", "target position in counts"},
        std::tuple{move_vel, "VELOCITY", "target velocity in counts/s"}}) {
    add_axis(command);
    command->add_option(name, raw.value, what)
        ->required()
        ->type_name("INT")
        ->check(IntegerIn(kInt32Min, kInt32Max));
    add_wait(command, command == move_vel ? "Wait until the velocity is reached"
                                          : "Wait until the target is reached");
  }

  CLI::App* home =
      app.add_subcommand("home", "Start homing, with the method last written or --method");
  add_axis(home);
  // Writes to the same raw text as --method of homing write, but there the option pointer is kept
  // and its count asked; here the test is whether the text is empty.
  home->add_option("--method", raw.method, "Homing method (0x6098, -128 to 127) to write first")
      ->type_name("INT")
      ->check(IntegerIn(-128, 127));
  add_wait(home, "Wait until homing is attained");
  example(home, "home 1 --method 17 --wait --timeout 10000");

  CLI::App* halt = app.add_subcommand(
      "halt",
      "Halt the axis on its deceleration ramp; it stays enabled. Confirms from the status "
      "word that the drive took it");
  add_axis(halt);
  add_wait(halt, "Wait until the axis stands (velocity 0)");
  example(halt, "halt 1 --wait");
  CLI::App* quickstop = app.add_subcommand(
      "quickstop",
      "Quick stop the axis on its quick-stop ramp; it ends up switched off (or in "
      "quick stop active, as 0x605A says). Confirms from the status word that the "
      "drive took it");
  add_axis(quickstop);
  add_wait(quickstop, "Wait until the axis stands in the state that 0x605A names");
  example(quickstop, "quickstop 1 --wait");

  CLI::App* profile = app.add_subcommand("profile", "Read or write the profile settings");
  example(profile, "profile read 1");
  CLI::App* profile_read = profile->add_subcommand(
      "read", "Profile velocity, acceleration, deceleration and target velocity");
  add_axis(profile_read);
  example(profile_read, "profile read 1");
  CLI::App* profile_write =
      profile->add_subcommand("write", "Write the given settings; the others keep their values");
  add_axis(profile_write);
  example(profile_write, "profile write 1 --velocity 20000 --acceleration 200000");
  // 0x6081, 0x6083 and 0x6084 are unsigned: a negative number would arrive as a huge one.
  CLI::Option* velocity_option =
      profile_write
          ->add_option("--velocity", raw.velocity,
                       "Profile velocity 0x6081 (Work Speed), counts/s, 0 or more")
          ->type_name("INT")
          ->check(IntegerIn(0, kInt32Max));
  CLI::Option* acceleration_option =
      profile_write
          ->add_option("--acceleration", raw.acceleration,
                       "Profile acceleration 0x6083, counts/s^2, 0 or more")
          ->type_name("INT")
          ->check(IntegerIn(0, kInt32Max));
  CLI::Option* deceleration_option =
      profile_write
          ->add_option("--deceleration", raw.deceleration,
                       "Profile deceleration 0x6084, counts/s^2, 0 or more")
          ->type_name("INT")
          ->check(IntegerIn(0, kInt32Max));
  CLI::Option* target_velocity_option =
      profile_write
          ->add_option("--target-velocity", raw.target_velocity,
                       "Target velocity 0x60FF of the velocity move, counts/s (signed)")
          ->type_name("INT")
          ->check(IntegerIn(kInt32Min, kInt32Max));

  CLI::App* homing = app.add_subcommand("homing", "Read or write the homing settings");
  example(homing, "homing read 1");
  CLI::App* homing_read = homing->add_subcommand("read", "Homing method, speeds and acceleration");
  add_axis(homing_read);
  example(homing_read, "homing read 1");
  CLI::App* homing_write =
      homing->add_subcommand("write", "Write the given settings; the others keep their values");
  add_axis(homing_write);
  example(homing_write, "homing write 1 --method 17 --switch-speed 20000 --zero-speed 5000");
  CLI::Option* method_option =
      homing_write->add_option("--method", raw.method, "Homing method 0x6098, -128 to 127")
          ->type_name("INT")
          ->check(IntegerIn(-128, 127));
  CLI::Option* switch_option =
      homing_write
          ->add_option("--switch-speed", raw.switch_speed,
                       "Speed during search for switch 0x6099:1 (Home W-Speed), counts/s")
          ->type_name("INT")
          ->check(IntegerIn(kInt32Min, kInt32Max));
  CLI::Option* zero_option =
      homing_write
          ->add_option("--zero-speed", raw.zero_speed,
                       "Speed during search for zero 0x6099:2 (Home S-Speed), counts/s")
          ->type_name("INT")
          ->check(IntegerIn(kInt32Min, kInt32Max));
  CLI::Option* homing_acceleration_option =
      homing_write
          ->add_option("--acceleration", raw.homing_acceleration,
                       "Homing acceleration 0x609A (Home Acc/Dec), counts/s^2")
          ->type_name("INT")
          ->check(IntegerIn(kInt32Min, kInt32Max));

  CLI::App* sdo = app.add_subcommand("sdo", "Read or write any object by CoE SDO");
  CLI::App* sdo_read = sdo->add_subcommand("read", "Read SIZE bytes (1, 2, 4 or 8)");
  CLI::App* sdo_write = sdo->add_subcommand("write", "Write VALUE as SIZE bytes (1, 2 or 4)");
  example(sdo, "sdo read 0x6064:0 4 --signed");
  example(sdo_read, "sdo read 0x6098:0 1 --axis 2 --signed");
  example(sdo_write, "sdo write 0x6081:0 4 20000");
  // Slot 0 belongs to read and slot 1 to write. Both commands have their own option objects for
  // the same names, and only those of the command that was parsed carry a count.
  CLI::Option* sdo_slave_options[2] = {};
  CLI::Option* sdo_axis_options[2] = {};
  int slot = 0;
  for (CLI::App* command : {sdo_read, sdo_write}) {
    command->add_option("OBJECT", raw.object, "INDEX:SUB, for example 0x6081:0")
        ->type_name("")
        ->required()
        ->check(ObjectValidator());
    // A write stops at 4 bytes because VALUE is limited to 32 bits; the bit shifts of the later
    // fit check rely on that too.
    command->add_option("SIZE", raw.size, "the object's size in bytes")
        ->type_name("")
        ->required()
        ->check(command == sdo_read ? CLI::IsMember({"1", "2", "4", "8"})
                                    : CLI::IsMember({"1", "2", "4"}));
    sdo_slave_options[slot] =
        command->add_option("--slave", raw.slave, "Another slave than the drive, by its index")
            ->type_name("INT")
            ->check(IntegerIn(0, 0xFFFF));
    sdo_axis_options[slot] =
        command
            ->add_option("--axis", raw.sdo_axis,
                         "Drive axis 1-6 whose object is meant: INDEX + (axis - 1) * 0x800")
            ->type_name("INT")
            ->check(IntegerIn(1, 6));
    // --axis shifts the index within the six-axis drive, for axis 3 from 0x6081 to 0x7081, while
    // --slave addresses another device, so the parser refuses the two together.
    sdo_axis_options[slot]->excludes(sdo_slave_options[slot]);
    ++slot;
  }
  sdo_read->add_flag("--signed", raw.sdo_signed,
                     "Show the value as a signed number (unsigned without it)");
  // Added after OBJECT and SIZE so that it is the third positional argument. The range here is the
  // widest that any SIZE allows; whether the value fits the SIZE given is checked after the parse.
  sdo_write->add_option("VALUE", raw.sdo_value, "the value, signed or unsigned, that fits SIZE")
      ->required()
      ->type_name("INT")
      ->check(IntegerIn(std::numeric_limits<int32_t>::min(), 0xFFFFFFFFLL));

  CLI::App* watch = app.add_subcommand(
      "watch", "Stream the axis state every period, for a duration or until Ctrl-C");
  example(watch, "watch 1 sdk:0 --period 50 --duration 2000");
  // Collects any number of axes in a list of its own instead of raw.axis; the validator runs on
  // each of them.
  watch
      ->add_option("AXIS", raw.watch_axes,
                   "one or more axes: drive axes 1-6, sdk:N for axis N of the SDK's motion layer")
      ->required()
      ->check(AxisValidator());
  watch->add_option("--period", raw.period, "ms between lines (default 100)")
      ->type_name("MS")
      ->check(IntegerIn(1, 3600000));
  // 0 is a valid duration, so the option is kept in order to tell it from no duration at all.
  CLI::Option* duration_option =
      watch->add_option("--duration", raw.duration, "Stop after this many ms")
          ->type_name("MS")
          ->check(IntegerIn(0, kInt32Max));
  CLI::Option* format_option =
      watch->add_option("--format", raw.format, "csv or json (JSON lines; also with --json)")
          ->check(CLI::IsMember({"csv", "json"}));

  // Stays null for a sequence line, where run is not part of the grammar; later uses have to test
  // the pointer first.
  CLI::App* run = nullptr;
  if (context == ParseContext::kProgram) {
    run = app.add_subcommand("run",
                             "Run a sequence file: one command per line, # comments, "
                             "stops at the first failure");
    run->add_option("FILE", raw.file, "the sequence file, - for standard input")->required();
    example(run, "run cli/examples/axis_check.seq");
  }
  // Created before the parse because it works on the app, and asked again through Take once the
  // command has been filled in.
  const ScriptingGrammar scripting(app, context);

  // The three help and version exceptions derive from CLI::ParseError, so their handlers have to
  // stand before the general one; otherwise a request for help would be reported as an error.
  try {
    // This overload of CLI11's parse takes the words from the back of the vector, so they have to
    // be passed in reverse order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    result.outcome = ParseResult::Outcome::kHelp;
    result.text = app.help();
    return result;
  } catch (const CLI::CallForAllHelp&) {
    result.outcome = ParseResult::Outcome::kHelp;
    result.text = app.help("", CLI::AppFormatMode::All);
    return result;
  } catch (const CLI::CallForVersion&) {
    result.outcome = ParseResult::Outcome::kHelp;
    result.text = VersionText() + "\n";
    return result;
  } catch (const CLI::ParseError& error) {
    result.outcome = ParseResult::Outcome::kError;
    result.text = error.what();
    result.usage = UsageLine(app);
    return result;
  }

  // A command with commands of its own needs one of them; checked here rather than by the parser,
  // so that a word it does not know is named in the message.
  std::string chain;
  // Walks down the commands that were parsed. At the last one there is either nothing more to
  // choose, or a choice is missing: servo alone gives "servo needs one of: on, off".
  for (const CLI::App* level = &app;;) {
    const auto parsed = level->get_subcommands();
    // Subcommands with an empty group are those CLI11 hides from its help; they are not offered in
    // the message either.
    const auto offered =
        level->get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
    if (parsed.empty()) {
      if (offered.empty()) break;
      std::string names;
      for (const CLI::App* sub : offered) names += (names.empty() ? "" : ", ") + sub->get_name();
      result.outcome = ParseResult::Outcome::kError;
      result.text = (level == &app ? std::string("a command is needed, one of: ")
                                   : chain + " needs one of: ") +
                    names;
      result.usage = UsageLine(app);
      return result;
    }
    level = parsed.front();
    chain += (chain.empty() ? "" : " ") + level->get_name();
  }

  Command& command = result.command;
  command.json = json;
  // An empty text means that no --timeout was given. The validator starts at 1, so the cast to
  // unsigned never sees a negative number.
  const auto timeout_or = [&raw](uint32_t fallback) {
    return raw.timeout.empty() ? fallback : static_cast<uint32_t>(ToInt32(raw.timeout));
  };
  if (!raw.axis.empty()) command.axes.push_back(ToAxis(raw.axis));

  if (list->parsed()) {
    command.kind = CommandKind::kList;
  } else if (state->parsed()) {
    command.kind = CommandKind::kState;
  } else if (servo->parsed()) {
    command.kind = CommandKind::kServo;
    // The walk above has made sure that on or off was given, so not on means off; the choice of
    // the move kind below rests on the same guarantee.
    command.on = servo_on->parsed();
    command.timeout_ms = timeout_or(kDefaultServoTimeoutMs);
  } else if (move->parsed()) {
    command.kind = CommandKind::kMove;
    command.move_kind = move_rel->parsed()   ? MoveKind::kRelative
                        : move_abs->parsed() ? MoveKind::kAbsolute
                                             : MoveKind::kVelocity;
    command.value = ToInt32(raw.value);
    command.wait = raw.wait;
    command.timeout_ms = timeout_or(kDefaultMoveTimeoutMs);
  } else if (home->parsed()) {
    command.kind = CommandKind::kHome;
    if (!raw.method.empty()) command.home_method = ToInt32(raw.method);
    command.wait = raw.wait;
    command.timeout_ms = timeout_or(kDefaultMoveTimeoutMs);
  } else if (halt->parsed() || quickstop->parsed()) {
    command.kind = halt->parsed() ? CommandKind::kHalt : CommandKind::kQuickStop;
    command.wait = raw.wait;
    command.timeout_ms = timeout_or(kDefaultMoveTimeoutMs);
  } else if (profile_read->parsed()) {
    command.kind = CommandKind::kProfileRead;
  } else if (profile_write->parsed()) {
    command.kind = CommandKind::kProfileWrite;
    // Each setting stays empty unless its option was given, which later tells ProfileWrite to keep
    // the value the drive holds.
    command.profile_velocity = OptionalInt32(velocity_option, raw.velocity);
    command.profile_acceleration = OptionalInt32(acceleration_option, raw.acceleration);
    command.profile_deceleration = OptionalInt32(deceleration_option, raw.deceleration);
    command.target_velocity = OptionalInt32(target_velocity_option, raw.target_velocity);
  } else if (homing_read->parsed()) {
    command.kind = CommandKind::kHomingRead;
  } else if (homing_write->parsed()) {
    command.kind = CommandKind::kHomingWrite;
    command.home_method = OptionalInt32(method_option, raw.method);
    command.switch_speed = OptionalInt32(switch_option, raw.switch_speed);
    command.zero_speed = OptionalInt32(zero_option, raw.zero_speed);
    command.homing_acceleration =
        OptionalInt32(homing_acceleration_option, raw.homing_acceleration);
  } else if (sdo_read->parsed() || sdo_write->parsed()) {
    const int which = sdo_read->parsed() ? 0 : 1;
    command.kind = which == 0 ? CommandKind::kSdoRead : CommandKind::kSdoWrite;
    // Cannot fail here, as ObjectValidator accepted the same text. The index is stored unshifted;
    // the axis offset is only added when the command runs.
    ParseObject(raw.object, command.sdo_index, command.sdo_sub);
    command.sdo_size = ToInt32(raw.size);
    command.sdo_slave = OptionalInt32(sdo_slave_options[which], raw.slave);
    command.sdo_axis = OptionalInt32(sdo_axis_options[which], raw.sdo_axis);
    command.sdo_signed = raw.sdo_signed;
    if (which == 1) {
      // Parsed straight into 64 bits, since values from 0x80000000 to 0xFFFFFFFF do not fit
      // ToInt32.
      ParseInteger(raw.sdo_value, command.sdo_value);
      // Both signed and unsigned readings of the size are allowed. One byte gives -128 to 255, so
      // 200 and -56 are both accepted and make the same byte, while 300 is refused.
      const int bits = command.sdo_size * 8;
      const int64_t low = -(int64_t{1} << (bits - 1));
      const int64_t high = (int64_t{1} << bits) - 1;
      if (command.sdo_value < low || command.sdo_value > high) {
        result.outcome = ParseResult::Outcome::kError;
        result.text = "VALUE: '" + raw.sdo_value + "' does not fit in " + raw.size + " bytes";
        result.usage = UsageLine(app);
        return result;
      }
    }
  } else if (watch->parsed()) {
    command.kind = CommandKind::kWatch;
    // The axes of watch come from their own list, in the order they were typed.
    command.axes.clear();
    for (const std::string& text : raw.watch_axes) command.axes.push_back(ToAxis(text));
    if (!raw.period.empty()) command.period_ms = static_cast<uint32_t>(ToInt32(raw.period));
    // Left unset without --duration, so that a duration of 0 is not mistaken for an endless watch.
    if (duration_option->count() != 0) {
      command.duration_ms = static_cast<uint32_t>(ToInt32(raw.duration));
    }
    command.format = json || raw.format == "json" ? WatchFormat::kJsonLines : WatchFormat::kCsv;
  } else if (run != nullptr && run->parsed()) {
    command.kind = CommandKind::kRun;
    command.file = raw.file;
  }
  // Runs after the branches above, so it gets a filled command. A text it returns is an error
  // message; an empty one lets the checks go on.
  if (std::string wrong = scripting.Take(command); !wrong.empty()) {
    result.outcome = ParseResult::Outcome::kError;
    result.text = wrong;
    result.usage = UsageLine(app);
    return result;
  }

  // What only a drive axis can do, and what a write needs, is told before anything runs.
  const bool sdk_axis_allowed = command.kind == CommandKind::kState ||
                                command.kind == CommandKind::kServo ||
                                command.kind == CommandKind::kWatch;
  // Looking at the first axis is enough: of the commands above only watch takes several, and watch
  // accepts SDK axes.
  const bool names_sdk_axis = !command.axes.empty() && command.axes.front().sdk;
  std::string wrong;
  // The first rule that is broken gives the message; the ones after it are not looked at.
  if (names_sdk_axis && !sdk_axis_allowed) {
    wrong = AxisName(command.axes.front()) +
            " is an axis of the SDK's motion layer; only state, servo and watch act on it";
  } else if (command.kind == CommandKind::kProfileWrite && !command.profile_velocity &&
             !command.profile_acceleration && !command.profile_deceleration &&
             !command.target_velocity) {
    wrong =
        "profile write needs at least one of --velocity, --acceleration, --deceleration, "
        "--target-velocity";
  } else if (TimeoutWithoutWait(wait_flags, timeout_options)) {
    wrong = "--timeout bounds --wait: give --wait too, or leave --timeout out";
  } else if (watch->parsed() && json && format_option->count() != 0 && raw.format == "csv") {
    wrong = "--json prints JSON lines; it cannot go with --format csv";
  } else if ((sdo_read->parsed() || sdo_write->parsed()) && command.sdo_axis &&
             command.sdo_index + (int64_t{*command.sdo_axis} - 1) * 0x800 > 0xFFFF) {
    wrong = "--axis " + std::to_string(*command.sdo_axis) + " would put object " +
            HexIndex(command.sdo_index) + " at " +
            HexIndex(command.sdo_index + (int64_t{*command.sdo_axis} - 1) * 0x800) +
            ", beyond the last index 0xFFFF";
  } else if (command.kind == CommandKind::kHomingWrite && !command.home_method &&
             !command.switch_speed && !command.zero_speed && !command.homing_acceleration) {
    wrong =
        "homing write needs at least one of --method, --switch-speed, --zero-speed, "
        "--acceleration";
  }
  if (!wrong.empty()) {
    result.outcome = ParseResult::Outcome::kError;
    result.text = wrong;
    result.usage = UsageLine(app);
    return result;
  }

  // Joins the words with single spaces. Quotes are already gone by now, so a word that contained a
  // space looks like two.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i != 0) command.text += ' ';
    command.text += args[i];
  }
  result.outcome = ParseResult::Outcome::kCommand;
  return result;
}

}  // namespace vexo_cli
