/*
 * Prints a 16-bit word in fixed-width hexadecimal for use in messages.
 */
#include "cia402/hex_word.h"

#include <cstdio>

namespace cia402 {

std::string HexWord(uint16_t word) {
  char text[8];
  std::snprintf(text, sizeof(text), "0x%04X", static_cast<unsigned>(word));
  return text;
}

}  // namespace cia402
