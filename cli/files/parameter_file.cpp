/*
 * Turns a set of drive objects into JSON text and reads such text back, without talking to a drive
 * itself. StandardParameters and ParametersToSave choose the objects, and ToJsonText writes them
 * with the identity and axis. On the way back, ReadParameterFile loads the text and FromJsonText
 * checks it field by field, each object also against the CiA 402 table. The caller's ParameterFile
 * is replaced only once everything has passed, so a refused file leaves it as it was.
 */
#include "cli/files/parameter_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cia402/cia402.h"
#include "cia402/object_gate.h"
#include "cia402/object_table.h"
#include "cli/drive_io/error_text.h"
#include "cli/drive_io/value_forms.h"

namespace vexo_cli {
namespace {

using Json = nlohmann::ordered_json;

// ToJsonText writes both constants and FromJsonText demands an exact match, so changing either one
// makes files saved earlier unreadable.
constexpr const char* kFormat = "vexo-drive parameters";
constexpr int kFormatVersion = 1;

// The range is checked while the number is still 64 bits wide, so the cast cannot drop bits: a
// text for 4294967296 is refused instead of becoming 0. On failure value keeps what it had.
bool ParseHex32(const Json& json, uint32_t& value) {
  if (!json.is_string()) return false;
  int64_t parsed = 0;
  if (!ParseInteger(json.get<std::string>(), parsed) || parsed < 0 ||
      parsed > cia402::HighestOfSize(4, false)) {
    return false;
  }
  value = static_cast<uint32_t>(parsed);
  return true;
}

}  // namespace

std::vector<Parameter> StandardParameters() {
  using namespace cia402::objects;
  std::vector<Parameter> parameters;
  for (const cia402::ObjectDescription* object : {&kProfileVelocity,      &kProfileAcceleration,
                                                  &kProfileDeceleration,  &kTargetVelocity,
                                                  &kMaxProfileVelocity,   &kQuickStopDeceleration,
                                                  &kHomingMethod,         &kHomingSwitchSpeed,
                                                  &kHomingZeroSpeed,      &kHomingAcceleration,
                                                  &kHomeOffset,           &kSoftwareLimitMin,
                                                  &kSoftwareLimitMax,     &kPolarity,
                                                  &kQuickStopOptionCode,  &kHaltOptionCode,
                                                  &kFollowingErrorWindow, &kPositionWindow,
                                                  &kVelocityWindow,       &kVelocityThreshold}) {
    // Size, sign and name come from the object table, so an entry agrees with what FromJsonText
    // later checks. The value is 0 until someone fills it in.
    parameters.push_back(
        {object->index, object->sub, object->Size(), object->IsSigned(), object->name, 0});
  }
  return parameters;
}

std::vector<Parameter> ParametersToSave(const std::vector<SizedObject>& extra) {
  std::vector<Parameter> parameters = StandardParameters();
  for (const SizedObject& object : extra) {
    // The search covers the list as it has grown so far, so an object named twice in extra is also
    // kept once, the first form winning. For a standard object the size given in extra is ignored:
    // the 20 standard ones plus one of them and a new object named twice make 21.
    bool known = false;
    for (const Parameter& parameter : parameters) {
      known = known || (parameter.index == object.index && parameter.sub == object.sub);
    }
    if (known) continue;
    // Named by INDEX:SUB alone, the object is kept in its type and under its name; with a SIZE,
    // as the user's bytes, unsigned.
    std::string name;
    // Relies on from_table meaning that the table has this object, because the result of the
    // lookup is dereferenced directly.
    if (object.from_table) name = cia402::FindObject(object.index, object.sub)->name;
    parameters.push_back(
        {object.index, object.sub, object.size, object.from_table && object.is_signed, name, 0});
  }
  return parameters;
}

nlohmann::ordered_json IdentityJson(const DriveIdentity& identity) {
  return {{"vendor_id", Hex32(identity.vendor_id)},
          {"product_code", Hex32(identity.product_code)},
          {"revision", Hex32(identity.revision)},
          {"serial", Hex32(identity.serial)}};
}

std::string ToJsonText(const ParameterFile& file) {
  Json json;
  json["format"] = kFormat;
  json["version"] = kFormatVersion;
  json["drive"] = IdentityJson(file.identity);
  json["axis"] = file.axis;
  json["parameters"] = Json::array();
  for (const Parameter& parameter : file.parameters) {
    Json entry;
    entry["object"] = cia402::ObjectNumber(parameter.index, parameter.sub);
    // An object without a name gets no "name" key; FromJsonText reads the missing key back as an
    // empty name.
    if (!parameter.name.empty()) entry["name"] = parameter.name;
    entry["size"] = parameter.size;
    entry["signed"] = parameter.is_signed;
    entry["value"] = parameter.value;
    json["parameters"].push_back(entry);
  }
  return json.dump(2) + "\n";
}

bool FromJsonText(const std::string& text, ParameterFile& file, std::string& error) {
  // The last argument turns parse exceptions off, so a syntax error comes back as a discarded
  // value.
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    error = "not JSON";
    return false;
  }
  if (!json.is_object() || json.value("format", "") != kFormat) {
    error = std::string("not a parameter file (its \"format\" is not \"") + kFormat + "\")";
    return false;
  }
  // contains must come first: the [] of a const JSON object requires the key to exist.
  if (!json.contains("version") || json["version"] != kFormatVersion) {
    error = "a parameter file of another version (this program reads version " +
            std::to_string(kFormatVersion) + ")";
    return false;
  }
  ParameterFile parsed;
  // A missing key reads as null here and below, which fails the type test that follows, so absent
  // and wrongly typed fields share one message. The is_object test has to lead, since value()
  // throws on anything else.
  const Json drive = json.value("drive", Json());
  if (!drive.is_object() ||
      !ParseHex32(drive.value("vendor_id", Json()), parsed.identity.vendor_id) ||
      !ParseHex32(drive.value("product_code", Json()), parsed.identity.product_code) ||
      !ParseHex32(drive.value("revision", Json()), parsed.identity.revision) ||
      !ParseHex32(drive.value("serial", Json()), parsed.identity.serial)) {
    error = "\"drive\" needs vendor_id, product_code, revision and serial as \"0x...\" strings";
    return false;
  }
  const Json axis = json.value("axis", Json());
  // The range is tested at 64 bits, before the narrowing to int32_t. An integer too large for
  // int64_t turns negative in get, as 18446744073709551615 becomes -1, and is refused as well.
  if (!axis.is_number_integer() || axis.get<int64_t>() < 1 || axis.get<int64_t>() > 6) {
    error = "\"axis\" must be 1 to 6";
    return false;
  }
  parsed.axis = axis.get<int32_t>();
  const Json parameters = json.value("parameters", Json());
  if (!parameters.is_array()) {
    error = "\"parameters\" must be a list";
    return false;
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const Json& entry = parameters[i];
    const std::string where = "parameters[" + std::to_string(i) + "]";
    if (!entry.is_object()) {
      error = where + " is not an object";
      return false;
    }
    Parameter parameter;
    // These stay JSON values until their types are tested; converting a value of the wrong type
    // would throw.
    const Json size = entry.value("size", Json());
    const Json value = entry.value("value", Json());
    const Json is_signed = entry.value("signed", Json());
    // Every entry names its object in full; the table decides its size, sign and range, and an
    // entry that says otherwise is refused before anything is written.
    if (!entry.value("object", Json()).is_string() ||
        !ParseObject(entry["object"].get<std::string>(), parameter.index, parameter.sub) ||
        !size.is_number_integer() || (size != 1 && size != 2 && size != 4 && size != 8)) {
      error = where + ": \"object\" must be \"INDEX:SUB\" and \"size\" 1, 2, 4 or 8";
      return false;
    }
    // A number with a fraction, or one beyond 64 bits, is parsed as floating point and so is
    // refused here.
    if (!is_signed.is_boolean() || !value.is_number_integer()) {
      error = where + ": \"signed\" must be true or false and \"value\" a whole number";
      return false;
    }
    parameter.size = size.get<int32_t>();
    parameter.is_signed = is_signed.get<bool>();
    parameter.name = entry.value("name", "");
    // Above INT64_MAX the bit pattern is kept and the number turns negative: 18446744073709551615
    // becomes -1, which RawBits turns back into the same eight bytes.
    parameter.value = value.is_number_unsigned() && value.get<uint64_t>() > INT64_MAX
                          ? static_cast<int64_t>(value.get<uint64_t>())
                          : value.get<int64_t>();
    const std::optional<cia402::ObjectDescription> known =
        cia402::FindObject(parameter.index, parameter.sub);
    // The first objection wins: size, then sign, then value, so the range is judged only for an
    // entry whose type already fits the table.
    std::string refusal;
    if (!known) {
      refusal = cia402::RefuseUnknown(parameter.index, parameter.sub);
    } else {
      refusal = cia402::RefuseSize(*known, parameter.size);
      if (refusal.empty()) refusal = cia402::RefuseSign(*known, parameter.is_signed);
      if (refusal.empty()) refusal = cia402::RefuseValue(*known, parameter.value);
    }
    if (!refusal.empty()) {
      error = where + ": " + refusal;
      return false;
    }
    parsed.parameters.push_back(parameter);
  }
  file = std::move(parsed);
  return true;
}

bool ReadParameterFile(const std::string& path, ParameterFile& file, std::string& error) {
  // Opening a directory can succeed on some systems and fail only on reading, so it is told apart
  // first. The error_code overload keeps this from throwing; a path that does not exist gives
  // false and fails at the open below.
  std::error_code directory_error;
  if (std::filesystem::is_directory(path, directory_error)) {
    error = path + ": " + std::strerror(EISDIR);
    return false;
  }
  // A stream need not set errno when it fails to open. Clearing it keeps an older error out of the
  // message, and ENOENT stands in when nothing was set.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno != 0 ? errno : ENOENT);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  if (!FromJsonText(text.str(), file, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

uint64_t RawBits(const Parameter& parameter) {
  const auto bits = static_cast<uint64_t>(parameter.value);
  // Eight bytes are handled apart because shifting a 64-bit value by 64 is undefined. For smaller
  // sizes the mask cuts off the sign extension: -5 in 2 bytes gives 0xFFFB.
  return parameter.size == 8 ? bits : bits & ((uint64_t{1} << (parameter.size * 8)) - 1);
}

}  // namespace vexo_cli
