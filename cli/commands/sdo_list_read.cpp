// sdo read AXIS OBJECT...: several objects of a drive axis in one command, numbers or text.
#include <sstream>

#include "cia402/cia402.h"
#include "cli/commands/handlers.h"
#include "cli/drive_io/object_access.h"
#include "cli/files/parameter_file.h"
#include "cli/grammar/values.h"
#include "cli/output/error_text.h"

namespace vexo_cli::handlers {
namespace {

std::string Hex(uint64_t raw, int32_t size) {
  char text[24];
  std::snprintf(text, sizeof(text), "0x%0*llX", static_cast<int>(size * 2),
                static_cast<unsigned long long>(raw));
  return text;
}

// The bytes up to the first zero, when they are all printable.
std::optional<std::string> AsText(uint64_t raw, int32_t size) {
  std::string text;
  for (int32_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(raw >> (8 * i));
    if (byte == 0) break;
    if (byte < 0x20 || byte > 0x7E) return std::nullopt;
    text += static_cast<char>(byte);
  }
  return text;
}

}  // namespace

ExitStatus SdoReadList(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const SixAxisDrive& drive = session.Drive();
  Json json = AxisJson(axis);
  json["command"] = "sdo read";
  json["objects"] = Json::array();
  std::ostringstream text;
  ExitStatus status = ExitStatus::kSuccess;
  // Every object is read, whatever an earlier one did; each failure is told by itself.
  for (const SizedObject& object : command.scripting.objects) {
    const uint16_t index = ObjectIndexForAxis(object.index, axis.number);
    const std::string name = ObjectName(index, object.sub);
    Json entry;
    entry["object"] = name;
    entry["size"] = object.size;
    uint64_t raw = 0;
    int32_t error = 0;
    if (!ReadObject(drive, index, object.sub, object.size, raw, error)) {
      std::string failure = "SDO read of " + name + " (" + std::to_string(object.size) +
                            " bytes) failed: " + DescribeCode(error);
      if (object.text && (static_cast<uint32_t>(error) == cia402::abort_code::kLengthMismatch ||
                          static_cast<uint32_t>(error) == cia402::abort_code::kLengthTooLong)) {
        failure +=
            " (the text is longer than the 8 bytes one read of the controller library "
            "carries)";
      }
      streams.err << failure << '\n';
      entry["error"] = failure;
      json["objects"].push_back(entry);
      status = ExitStatus::kOperationFailed;
      continue;
    }
    if (object.text) {
      const auto as_text = AsText(raw, object.size);
      entry["text"] = as_text ? Json(*as_text) : Json(nullptr);
      entry["hex"] = Hex(raw, object.size);
      text << name << " = " << (as_text ? "\"" + *as_text + "\"" : std::string("(not text)"))
           << " (" << Hex(raw, object.size) << ")\n";
    } else {
      // An object the table knows in its sign; any other as --signed says.
      const int64_t value = ValueFromRaw(raw, object.size, command.sdo_signed || object.is_signed);
      entry["value"] = value;
      entry["hex"] = Hex(raw, object.size);
      text << name << " = " << value << " (" << Hex(raw, object.size) << ")\n";
    }
    json["objects"].push_back(entry);
  }
  if (command.json) {
    PrintJson(streams.out, json);
  } else {
    streams.out << text.str() << std::flush;
  }
  return status;
}

}  // namespace vexo_cli::handlers
