/*
 * Declares shared command arguments on a CLI11 command and turns their texts into numbers and axes
 * after the parse. The Add functions bind an option to a slot of RawValues under the option's
 * name, and CLI11 runs the attached check on the text it was given. The conversion functions then
 * read the slot by the same name, so both sides must spell it alike. They rely on the check having
 * passed and do not report a bad text themselves.
 */
#include "cli/grammar/entry_parts.h"

#include "cia402/object_gate.h"

#include "cli/grammar/values.h"

namespace vexo_cli {
namespace {

CLI::Validator AxisValidator(std::string allowed) {
  // CLI11 takes an empty string from a validator as acceptance and anything else as the error to
  // show. The axis parsed here is thrown away; ToAxis parses the text again later. The wording in
  // allowed affects the refusal only, not what is accepted.
  return CLI::Validator(
      [allowed = std::move(allowed)](std::string& text) -> std::string {
        AxisRef axis;
        if (ParseAxis(text, axis)) return {};
        return "'" + text + "' is not an axis: " + allowed;
      },
      "", "axis");
}

const CLI::Validator& AnyAxisCheck() {
  static const CLI::Validator validator =
      AxisValidator("a drive axis 1 to 6, or sdk:N for axis N of the SDK");
  return validator;
}

const CLI::Validator& DriveAxisCheck() {
  static const CLI::Validator validator = AxisValidator("a drive axis 1 to 6");
  return validator;
}

void AddAxisArgument(CLI::App& command, RawValues& values, const std::string& help,
                     const CLI::Validator& check) {
  command.add_option("AXIS", values.Text("AXIS"), help)->type_name("")->required()->check(check);
}

}  // namespace

CLI::Validator IntegerIn(int64_t low, int64_t high) {
  // Both ends are included: IntegerIn(1, 6) takes 6 and answers 7 with "'7' is outside 1 to 6".
  // The bounds are captured by value, so the validator can outlive this call.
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

const CLI::Validator& ObjectCheck() {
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

const CLI::Validator& SizedObjectCheck() {
  static const CLI::Validator validator(
      [](std::string& text) -> std::string {
        SizedObject object;
        if (ParseSizedObject(text, object)) return {};
        // The refusals go from the specific to the general: an object whose size is unknown, then
        // a size that contradicts the table, then the plain form. With the general one first, the
        // two more helpful answers would never be given.
        if (std::string unknown = UnknownObjectWithoutSize(text); !unknown.empty()) {
          return unknown + " (SIZE 1, 2, 4, 8 or text)";
        }
        if (std::string contradiction = SizeAgainstTable(text); !contradiction.empty()) {
          return "'" + text + "': " + contradiction + " (INDEX:SUB alone reads it in its size)";
        }
        return "'" + text +
               "' is not an object: INDEX:SUB:SIZE, SIZE 1, 2, 4, 8 or text, for example "
               "0x6081:0:4 (INDEX:SUB alone for an object this program knows)";
      },
      "", "object");
  return validator;
}

void AddDriveAxisExplainingSdk(CLI::App& command, RawValues& values) {
  AddAxisArgument(command, values, "drive axis 1-6", AnyAxisCheck());
}

void AddAnyAxis(CLI::App& command, RawValues& values) {
  AddAxisArgument(command, values, "drive axis 1-6, or sdk:N for axis N of the SDK's motion layer",
                  AnyAxisCheck());
}

void AddDriveAxis(CLI::App& command, RawValues& values) {
  AddAxisArgument(command, values, "drive axis 1-6", DriveAxisCheck());
}

void AddAxes(CLI::App& command, RawValues& values, const std::string& help, bool drive_only) {
  CLI::Option* axes = command.add_option("AXIS", values.Texts("AXIS"), help)->required();
  if (drive_only) {
    axes->type_name("")->check(DriveAxisCheck());
  } else {
    axes->check(AnyAxisCheck());
  }
}

void AddWait(CLI::App& command, RawValues& values, const std::string& what) {
  command.add_flag("--wait", values.Flag("--wait"), what);
  // The parser accepts --timeout without --wait. A command that uses AddWait needs
  // TimeoutNeedsWait as well to have that combination refused.
  command
      .add_option("--timeout", values.Text("--timeout"),
                  "Bound of --wait in ms (default " + std::to_string(kDefaultMoveTimeoutMs) +
                      "); needs --wait")
      ->type_name("MS")
      ->check(IntegerIn(1, kInt32Max));
}

std::string TimeoutNeedsWait(const CLI::App& parsed, const RawValues&, const Command&) {
  // The counts tell whether an option was written, whatever its value. get_option throws for a
  // name the command did not declare, so this fits only commands that have both options.
  if (parsed.get_option("--timeout")->count() != 0 && parsed.get_option("--wait")->count() == 0) {
    return "--timeout bounds --wait: give --wait too, or leave --timeout out";
  }
  return {};
}

void AddTimeout(CLI::App& command, RawValues& values, uint32_t fallback, const std::string& what) {
  command
      .add_option("--timeout", values.Text("--timeout"),
                  "How long " + what + ", in ms (default " + std::to_string(fallback) + ")")
      ->type_name("MS")
      ->check(IntegerIn(1, kInt32Max));
}

uint32_t TimeoutOr(const RawValues& values, uint32_t fallback) {
  const std::string& timeout = values.Text("--timeout");
  // An empty text means the option was not given. The cast keeps the value because the option's
  // check admits only 1 to kInt32Max.
  return timeout.empty() ? fallback : static_cast<uint32_t>(ToInt32(timeout));
}

void AddSetting(CLI::App& command, RawValues& values, const drive_settings::DriveSetting& setting) {
  // Refused in the words the panel's data exchange uses for the same field.
  const CLI::Validator in_range(
      [&setting](std::string& text) -> std::string {
        int64_t value = 0;
        if (!ParseInteger(text, value)) {
          return "'" + text + "' is not a number (decimal, or hexadecimal with 0x)";
        }
        if (value >= setting.low && value <= setting.high) return {};
        return cia402::OutsideRangeWords(value, setting.low, setting.high);
      },
      "", "integer");
  command.add_option(setting.option, values.Text(setting.option), setting.help)
      ->type_name("INT")
      ->check(in_range);
}

int64_t ToInteger(const std::string& text) {
  int64_t value = 0;
  // The verdict of ParseInteger is dropped, so a text that has not passed an integer check must
  // not come here.
  ParseInteger(text, value);
  return value;
}

int32_t ToInt32(const std::string& text) {
  // Narrowing does not check the range: the option's own check must have kept the value within 32
  // bits, as IntegerIn(1, kInt32Max) does.
  return static_cast<int32_t>(ToInteger(text));
}

AxisRef ToAxis(const std::string& text) {
  AxisRef axis;
  ParseAxis(text, axis);
  return axis;
}

std::optional<int32_t> GivenInt32(const CLI::App& parsed, const RawValues& values,
                                  const std::string& name) {
  // The count keeps an option that is absent apart from one given as zero: --slave 0 yields 0, not
  // nullopt.
  if (parsed.get_option(name)->count() == 0) return std::nullopt;
  return ToInt32(values.Text(name));
}

const std::string& RawValues::Text(const std::string& name) const {
  // Reading an unknown name adds no slot. The static empty string gives the returned reference
  // something lasting to refer to, and makes an option left out look the same as one given an
  // empty text.
  static const std::string kNone;
  const auto found = texts_.find(name);
  return found == texts_.end() ? kNone : found->second;
}

const std::vector<std::string>& RawValues::Texts(const std::string& name) const {
  static const std::vector<std::string> kNone;
  const auto found = lists_.find(name);
  return found == lists_.end() ? kNone : found->second;
}

bool RawValues::Flag(const std::string& name) const {
  const auto found = flags_.find(name);
  return found != flags_.end() && found->second;
}

}  // namespace vexo_cli
