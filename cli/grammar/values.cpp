#include "cli/grammar/values.h"

#include <cctype>
#include <cstdio>
#include <limits>
#include <optional>

#include "cia402/cia402.h"
#include "cia402/object_gate.h"
#include "cia402/object_table.h"

namespace vexo_cli {

bool ParseInteger(const std::string& text, int64_t& value) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  int base = 10;
  if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  if (pos >= text.size()) return false;
  // Accumulated as a magnitude up to 2^63, so that the most negative 64-bit value still fits.
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
  uint64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const auto c = static_cast<unsigned char>(text[pos]);
    int digit = 0;
    if (std::isdigit(c)) {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(c)) {
      digit = std::tolower(c) - 'a' + 10;
    } else {
      return false;
    }
    if (magnitude > (kLimit - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) {
      return false;
    }
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  if (!negative && magnitude == kLimit) return false;
  value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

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

std::string AxisName(const AxisRef& axis) {
  return axis.sdk ? "sdk:" + std::to_string(axis.number) : std::to_string(axis.number);
}

bool ParseObject(const std::string& text, uint16_t& index, uint8_t& sub) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) return false;
  int64_t index_value = 0;
  int64_t sub_value = 0;
  if (!ParseInteger(text.substr(0, colon), index_value) ||
      !ParseInteger(text.substr(colon + 1), sub_value)) {
    return false;
  }
  if (index_value < 0 || index_value > 0xFFFF || sub_value < 0 || sub_value > 0xFF) return false;
  index = static_cast<uint16_t>(index_value);
  sub = static_cast<uint8_t>(sub_value);
  return true;
}

bool ParseSizedObject(const std::string& text, SizedObject& object) {
  const auto first = text.find(':');
  const auto second = first == std::string::npos ? first : text.find(':', first + 1);
  if (first != std::string::npos && second == std::string::npos) {
    SizedObject typed;
    if (!ParseObject(text, typed.index, typed.sub)) return false;
    const std::optional<cia402::ObjectDescription> known =
        cia402::FindObject(typed.index, typed.sub);
    if (!known) return false;
    typed.size = known->Size();
    typed.text = known->IsText();
    typed.typed = true;
    typed.is_signed = known->IsSigned();
    object = typed;
    return true;
  }
  if (second == std::string::npos) return false;
  int64_t index = 0;
  int64_t sub = 0;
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
    parsed.typed = true;
    parsed.is_signed = known->IsSigned();
  }
  object = parsed;
  return true;
}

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
  return "'" + text + "' is an object this program does not know: give its size, INDEX:SUB:SIZE";
}

uint16_t ObjectIndexForAxis(uint16_t index, int32_t axis) {
  return cia402::IndexForAxis(index, axis);
}

std::string ObjectName(uint16_t index, uint8_t sub) {
  return cia402::ObjectNumber(index, sub);
}

}  // namespace vexo_cli
