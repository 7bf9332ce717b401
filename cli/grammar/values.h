// The forms the command line writes axes and objects in, beside the numbers and INDEX:SUB that
// every reader takes (drive_io/value_forms.h).
#pragma once

#include <cstdint>
#include <string>

#include "cli/commands/command.h"
#include "cli/drive_io/value_forms.h"  // numbers and INDEX:SUB, read here as everywhere

namespace vexo_cli {

// "1" to "6" for a drive axis, "sdk:N" (N 0-255) for an axis of the SDK's motion layer.
bool ParseAxis(const std::string& text, AxisRef& axis);
// INDEX:SUB:SIZE; SIZE 1, 2, 4, 8 or text. Or INDEX:SUB of an object the object table knows. An
// object the table knows takes its sign from there, and a SIZE other than its size is refused.
bool ParseSizedObject(const std::string& text, SizedObject& object);
// Why ParseSizedObject refused INDEX:SUB:SIZE of an object the table knows in another size; ""
// for any other text.
std::string SizeAgainstTable(const std::string& text);
// Why ParseSizedObject refused a well-formed INDEX:SUB: the table does not know it; "" for any
// other text.
std::string UnknownObjectWithoutSize(const std::string& text);

}  // namespace vexo_cli
