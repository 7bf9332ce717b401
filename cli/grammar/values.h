// The forms the command line writes its values in: numbers, axes and objects. Also read by what
// takes the same forms from elsewhere (a parameter file, a wait condition).
#pragma once

#include <cstdint>
#include <string>

#include "cli/grammar/command.h"

namespace vexo_cli {

// Decimal or 0x-hexadecimal, with an optional sign; the whole text must be the number.
bool ParseInteger(const std::string& text, int64_t& value);
// "1" to "6" for a drive axis, "sdk:N" (N 0-255) for an axis of the SDK's motion layer.
bool ParseAxis(const std::string& text, AxisRef& axis);
// INDEX:SUB, for sdo read and write.
bool ParseObject(const std::string& text, uint16_t& index, uint8_t& sub);
// INDEX:SUB:SIZE; SIZE 1, 2, 4, 8 or text. Or INDEX:SUB of an object the object table knows. An
// object the table knows takes its sign from there, and a SIZE other than its size is refused.
bool ParseSizedObject(const std::string& text, SizedObject& object);
// Why ParseSizedObject refused INDEX:SUB:SIZE of an object the table knows in another size; ""
// for any other text.
std::string SizeAgainstTable(const std::string& text);
// Why ParseSizedObject refused a well-formed INDEX:SUB: the table does not know it; "" for any
// other text.
std::string UnknownObjectWithoutSize(const std::string& text);
// A profile object (0x6000-0x67FF, axis 1's) moved to the axis's range; any other as it is
// (cia402::IndexForAxis).
uint16_t ObjectIndexForAxis(uint16_t index, int32_t axis);
// "0x6081:00"
std::string ObjectName(uint16_t index, uint8_t sub);

}  // namespace vexo_cli
