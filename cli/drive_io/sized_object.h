// An object of the drive as a command or a file names it: INDEX:SUB:SIZE, SIZE 1, 2, 4, 8 or
// "text", or INDEX:SUB of an object the object table knows, which then gives its size and sign. A
// profile object (0x6000-0x67FF) is axis 1's; the command's axis moves it to that axis's range.
#pragma once

#include <cstdint>

namespace vexo_cli {

struct SizedObject {
  uint16_t index = 0;
  uint8_t sub = 0;
  int32_t size = 4;
  bool text = false;
  bool from_table = false;  // size and sign are the object table's
  bool is_signed = false;

  bool operator==(const SizedObject&) const = default;
};

}  // namespace vexo_cli
