/*
 * Checks single JSON values and converts them to C++ types; a value of the wrong type or out of
 * bounds ends in FailAt, which throws. Nothing here remembers a position, so callers extend the
 * path with MemberPath and ElementPath as they descend and pass it in. Integers share one route:
 * ReadInteger takes JSON numbers directly, sends strings through ReadHexText and applies the
 * caller's bounds to both at the end.
 */
#include "sim/model/configuration/config_fields.h"

#include <charconv>
#include <limits>

#include "sim/model/configuration/config_document.h"
#include "sim/model/configuration/config_error.h"

namespace zsim {
namespace {

const char* TypeName(const nlohmann::json& value) {
  return value.type_name();
}

}  // namespace

void FailAt(const std::string& path, const std::string& what) {
  throw ConfigError((path.empty() ? std::string("top level") : path) + ": " + what);
}

std::string MemberPath(const std::string& object_path, std::string_view key) {
  // A key is the file's own text and may be of any length; a path in a message stays readable.
  constexpr std::size_t kLongestKey = 40;
  std::string name(key);
  if (key.size() > kLongestKey) {
    // Steps back over UTF-8 continuation bytes so that no character is split: with a two-byte
    // character at bytes 39 and 40, the cut moves from 40 to 39 and drops it whole.
    std::size_t cut = kLongestKey;
    while (cut > 0 && (static_cast<unsigned char>(key[cut]) & 0xC0) == 0x80) --cut;
    name = std::string(key.substr(0, cut)) + "...";
  }
  return object_path.empty() ? name : object_path + "." + name;
}

std::string ElementPath(const std::string& array_path, std::size_t index) {
  return array_path + "[" + std::to_string(index) + "]";
}

void RequireObjectWithKeys(const nlohmann::json& value, const std::string& path,
                           std::initializer_list<std::string_view> allowed) {
  if (!value.is_object()) {
    FailAt(path, std::string("expected an object, found ") + TypeName(value));
  }
  // Only unknown keys are refused; a missing one passes, so callers must deal with absent members
  // themselves.
  for (const auto& [key, member] : value.items()) {
    bool known = false;
    for (std::string_view name : allowed) known = known || key == name;
    if (!known) {
      std::string names;
      for (std::string_view name : allowed) {
        if (!names.empty()) names.append(", ");
        names.append(1, '"').append(name).append(1, '"');
      }
      FailAt(MemberPath(path, key), "unknown key (allowed here: " + names + ")");
    }
  }
}

const nlohmann::json& RequireArray(const nlohmann::json& value, const std::string& path) {
  if (!value.is_array()) FailAt(path, std::string("expected an array, found ") + TypeName(value));
  return value;
}

HexText ReadHexText(std::string_view text, bool negative_allowed, int64_t& value) {
  // A minus counts only from four characters on, the length of "-0x1"; otherwise it stays in the
  // digits and fails the 0x test.
  const bool negative = negative_allowed && text.size() > 3 && text[0] == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  const bool hexadecimal =
      digits.size() >= 3 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
  if (!hexadecimal) return HexText::kNotHex;
  uint64_t raw = 0;
  const char* end = digits.data() + digits.size();
  const std::from_chars_result read = std::from_chars(digits.data() + 2, end, raw, 16);
  // from_chars moves ptr past all matching digits even on overflow, so a stray character as in
  // "0x12g" gives kNotHex however long the number is.
  if (read.ptr != end || (read.ec != std::errc() && read.ec != std::errc::result_out_of_range)) {
    return HexText::kNotHex;
  }
  // The magnitude is checked before the sign is applied, which keeps the negation below from
  // overflowing.
  if (read.ec == std::errc::result_out_of_range ||
      raw > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return HexText::kOutOfRange;
  }
  value = negative ? -static_cast<int64_t>(raw) : static_cast<int64_t>(raw);
  return HexText::kValue;
}

int64_t ReadInteger(const nlohmann::json& value, const std::string& path, int64_t min,
                    int64_t max) {
  int64_t number = 0;
  // Must come before is_number_integer, which is also true for unsigned values; above the int64
  // maximum they would turn negative there.
  if (value.is_number_unsigned()) {
    const uint64_t raw = value.get<uint64_t>();
    if (raw > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      FailAt(path, "number " + std::to_string(raw) + " is out of range");
    }
    number = static_cast<int64_t>(raw);
  } else if (value.is_number_integer()) {
    number = value.get<int64_t>();
  } else if (value.is_string()) {
    const std::string text = value.get<std::string>();
    switch (ReadHexText(text, true, number)) {
      case HexText::kValue:
        break;
      case HexText::kNotHex:
        // FailAt does not return, so this case cannot run into the next. Decimal strings such as
        // "12" end here too.
        FailAt(path, QuoteForMessage(text) +
                         " is not an integer (write a number or a hexadecimal string "
                         "such as \"0x6040\")");
      case HexText::kOutOfRange:
        FailAt(path, QuoteForMessage(text) + " is out of range (" + std::to_string(min) + " to " +
                         std::to_string(max) + ")");
    }
  } else {
    // A number written as 1.0 is a JSON float and is refused here, although its value is whole.
    FailAt(path, std::string("expected an integer, found ") + TypeName(value));
  }
  // Hexadecimal text meets the bounds here: "-0x10" arrives as -16 and fails a minimum of 0.
  if (number < min || number > max) {
    FailAt(path, std::to_string(number) + " is out of range (" + std::to_string(min) + " to " +
                     std::to_string(max) + ")");
  }
  return number;
}

uint32_t ReadU32(const nlohmann::json& value, const std::string& path) {
  // The bounds make the narrowing cast lossless.
  return static_cast<uint32_t>(ReadInteger(value, path, 0, std::numeric_limits<uint32_t>::max()));
}

double ReadNumber(const nlohmann::json& value, const std::string& path, double min, double max) {
  if (!value.is_number()) FailAt(path, std::string("expected a number, found ") + TypeName(value));
  const double number = value.get<double>();
  // Negated so that NaN, for which both comparisons are false, is refused.
  if (!(number >= min && number <= max)) {
    FailAt(path, std::to_string(number) + " is out of range (" + std::to_string(min) + " to " +
                     std::to_string(max) + ")");
  }
  return number;
}

bool ReadBool(const nlohmann::json& value, const std::string& path) {
  // Numbers are not converted: 0 and 1 are refused.
  if (!value.is_boolean()) {
    FailAt(path, std::string("expected true or false, found ") + TypeName(value));
  }
  return value.get<bool>();
}

std::string ReadString(const nlohmann::json& value, const std::string& path) {
  if (!value.is_string()) FailAt(path, std::string("expected a string, found ") + TypeName(value));
  return value.get<std::string>();
}

}  // namespace zsim
