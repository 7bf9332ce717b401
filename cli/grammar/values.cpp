/*
 * Reads axes and objects from command-line text and explains some refusals. The parsers return
 * false on bad text and write their output only once everything has passed, so a caller's value
 * survives a failure. The two explaining functions read the same text again and return an empty
 * string when the reason is not theirs. Sizes and signs are settled against the cia402 object
 * table, so parser and explanation must apply the same rules.
 */
#include "cli/grammar/values.h"

#include <cctype>
#include <cstdio>
#include <limits>
#include <optional>

#include "cia402/cia402.h"
#include "cia402/object_gate.h"
#include "cia402/object_table.h"

namespace vexo_cli {

// "sdk:0" gives axis 0 of the SDK and "6" gives drive axis 6, while "0" and "7" are refused.
bool ParseAxis(const std::string& text, AxisRef& axis) {
  int64_t number = 0;
  if (text.rfind("sdk:", 0) == 0) {
    if (!ParseInteger(text.substr(4), number) || number < 0 || number > 255) return false;
    axis = AxisRef{true, static_cast<int32_t>(number)};
    return true;
  }
  if (!ParseInteger(text, number) || number < 1 || number > 6) return false;
  axis = AxisRef{false, static_cast<int32_t>(number)};
  return true;
}

bool ParseSizedObject(const std::string& text, SizedObject& object) {
  const auto first = text.find(':');
  // Without the guard, npos + 1 would wrap to 0 and the search would start again at the front.
  const auto second = first == std::string::npos ? first : text.find(':', first + 1);
  // One colon means no size was written, so size, kind and sign all come from the table and an
  // unlisted object cannot be accepted.
  if (first != std::string::npos && second == std::string::npos) {
    SizedObject known_object;
    if (!ParseObject(text, known_object.index, known_object.sub)) return false;
    const std::optional<cia402::ObjectDescription> known =
        cia402::FindObject(known_object.index, known_object.sub);
    if (!known) return false;
    known_object.size = known->Size();
    known_object.text = known->IsText();
    known_object.from_table = true;
    known_object.is_signed = known->IsSigned();
    object = known_object;
    return true;
  }
  if (second == std::string::npos) return false;
  int64_t index = 0;
  int64_t sub = 0;
  // The range is checked in 64 bits before narrowing; 0x12012 would otherwise turn into 0x2012.
  // For "0x2012:0:2" the colons are at 6 and 8, so the middle part is one character from position
  // 7.
  if (!ParseInteger(text.substr(0, first), index) ||
      !ParseInteger(text.substr(first + 1, second - first - 1), sub) || index < 0 ||
      index > 0xFFFF || sub < 0 || sub > 0xFF) {
    return false;
  }
  const std::string size = text.substr(second + 1);
  SizedObject parsed;
  parsed.index = static_cast<uint16_t>(index);
  parsed.sub = static_cast<uint8_t>(sub);
  if (size == "text") {
    parsed.text = true;
    parsed.size = 8;  // the most one read of the controller library carries
  } else if (size == "1" || size == "2" || size == "4" || size == "8") {
    parsed.size = size[0] - '0';
  } else {
    return false;
  }
  // An object the table knows is read in its type; a SIZE that says otherwise is refused.
  if (const auto known = cia402::FindObject(parsed.index, parsed.sub)) {
    if (!cia402::RefuseSize(*known, parsed.size).empty()) return false;
    parsed.from_table = true;
    parsed.is_signed = known->IsSigned();
  }
  object = parsed;
  return true;
}

// Accepts the same size words as ParseSizedObject, with text counted as 8 bytes; change both
// together.
std::string SizeAgainstTable(const std::string& text) {
  const auto first = text.find(':');
  const auto second = first == std::string::npos ? first : text.find(':', first + 1);
  uint16_t index = 0;
  uint8_t sub = 0;
  if (second == std::string::npos || !ParseObject(text.substr(0, second), index, sub)) return {};
  const std::string size = text.substr(second + 1);
  const auto known = cia402::FindObject(index, sub);
  if (!known) return {};
  if (size == "text") return cia402::RefuseSize(*known, 8);
  if (size == "1" || size == "2" || size == "4" || size == "8") {
    return cia402::RefuseSize(*known, size[0] - '0');
  }
  return {};
}

std::string UnknownObjectWithoutSize(const std::string& text) {
  uint16_t index = 0;
  uint8_t sub = 0;
  if (!ParseObject(text, index, sub) || cia402::FindObject(index, sub)) return {};
  return "'" + text + "': " + cia402::UnknownObjectWords(index, sub) +
         ": give its size, INDEX:SUB:SIZE";
}

}  // namespace vexo_cli
