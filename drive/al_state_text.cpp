/*
 * Puts an AL state value into words: the low four bits choose the name, the error flag adds a
 * suffix, and the result is cut to the caller's buffer.
 */
#include "drive/al_state_text.h"

#include <cstring>

namespace {

const char* StateName(uint32_t state) {
  switch (state) {
    case 0:
      return "Disconnected";
    case 1:
      return "Initial";
    case 2:
      return "PreOP";
    case 3:
      return "Bootstrap";
    case 4:
      return "SafeOP";
    case 8:
      return "OP";
    default:
      return "Unknown State";
  }
}

}  // namespace

void FormatAlState(int32_t state_value, char* buffer, uint32_t length) {
  if (buffer == nullptr || length == 0) return;  // no room even for the terminating zero
  const auto bits = static_cast<uint32_t>(state_value);
  char szTemp[50] = {};
  std::strcat(szTemp, StateName(bits & 0x0F));
  if ((bits & 0x10) != 0) std::strcat(szTemp, "(Error)");

  const std::size_t text_length = std::strlen(szTemp);
  // For 0x14 the text is "SafeOP(Error)", 13 characters: a length of 14 takes it whole, 8 keeps
  // "SafeOP(".
  const std::size_t copied = text_length + 1 <= length ? text_length : length - 1;
  std::memcpy(buffer, szTemp, copied);
  buffer[copied] = '\0';
}
