/*
 * Reads numbers and INDEX:SUB pairs strictly: stray characters, blanks and values out of range are
 * refused. ParseObject uses ParseInteger for both halves, and results are written only on success.
 */
#include "cli/drive_io/value_forms.h"

#include <cctype>
#include <limits>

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
  // Refuses an empty text, a lone sign and a bare "0x".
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
    // Tested before multiplying, so magnitude cannot pass 2^63. After 922337203685477580 a digit 8
    // is accepted, giving exactly 2^63, and a 9 is refused.
    if (magnitude > (kLimit - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) {
      return false;
    }
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  if (!negative && magnitude == kLimit) return false;
  // Negated while unsigned, because 2^63 has no positive int64_t form to negate.
  value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

bool ParseObject(const std::string& text, uint16_t& index, uint8_t& sub) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) return false;
  int64_t index_value = 0;
  int64_t sub_value = 0;
  // Splits at the first colon, so "0x6081:0:4" fails: the second half, "0:4", is not a number.
  if (!ParseInteger(text.substr(0, colon), index_value) ||
      !ParseInteger(text.substr(colon + 1), sub_value)) {
    return false;
  }
  // Checked at full width, so that -1 or 0x10000 is refused instead of wrapping in the casts.
  if (index_value < 0 || index_value > 0xFFFF || sub_value < 0 || sub_value > 0xFF) return false;
  index = static_cast<uint16_t>(index_value);
  sub = static_cast<uint8_t>(sub_value);
  return true;
}

}  // namespace vexo_cli
