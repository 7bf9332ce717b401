// The forms numbers and objects are written in, read wherever the tool meets them: on a command
// line, in a sequence file, in a parameter file.
#pragma once

#include <cstdint>
#include <string>

namespace vexo_cli {

// Decimal or 0x-hexadecimal, with an optional sign; the whole text must be the number.
bool ParseInteger(const std::string& text, int64_t& value);
// INDEX:SUB.
bool ParseObject(const std::string& text, uint16_t& index, uint8_t& sub);

}  // namespace vexo_cli
