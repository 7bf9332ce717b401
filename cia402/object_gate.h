// The object table as the gate of every value on its way to the drive: whoever writes an object
// (a command of the tool, a parameter file, the panel's data exchange) asks here first, and what
// is refused is told in the same words on every path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cia402/object_table.h"

namespace cia402 {

// "0x6081:00"
std::string ObjectNumber(uint16_t index, uint8_t sub);
// "0x6081:00 profile velocity"
std::string ObjectLabel(const ObjectDescription& object);

// "-5 is outside 0 to 4294967295": the words of every refusal of a value out of range.
std::string OutsideRangeWords(int64_t value, int64_t low, int64_t high);

// Each returns why the object does not take what is asked, "" when it does.
// A value the object's type cannot hold: "0x6099:02 homing zero search speed: -5 is outside 0 to
// 4294967295".
std::string RefuseValue(const ObjectDescription& object, int64_t value);
// A size other than the table's: "0x6081:00 profile velocity is 4 bytes, not 2".
std::string RefuseSize(const ObjectDescription& object, int32_t size);
// A sign other than the table's: "0x6099:01 homing switch search speed is unsigned, not signed".
std::string RefuseSign(const ObjectDescription& object, bool is_signed);
// An object the table does not describe: "0x2FFF:00 is not in the drive's object table".
std::string UnknownObjectWords(uint16_t index, uint8_t sub);
// A write of an object the table does not describe, whose value nothing can check.
std::string RefuseUnknown(uint16_t index, uint8_t sub);

// The description of index:sub for a write of `size` bytes of `value` (size 0: the table's), or
// why it is refused.
struct WriteCheck {
  std::optional<ObjectDescription> object;
  std::string refusal;
};
WriteCheck CheckWrite(uint16_t index, uint8_t sub, int32_t size, int64_t value);

}  // namespace cia402
