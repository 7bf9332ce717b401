// sdo read AXIS OBJECT...: several objects of a drive axis in one command, numbers or text.
#include <sstream>

#include "cia402/cia402.h"
#include "cia402/object_gate.h"
#include "cli/commands/handlers.h"
#include "cli/drive_io/error_text.h"
#include "cli/drive_io/object_access.h"
#include "cli/files/parameter_file.h"

namespace vexo_cli::handlers {

// Builds the JSON and the text side by side while it reads and prints only one of them at the end,
// while failures go to the error stream as they happen. One failed read is enough to make the
// final status kOperationFailed, yet the objects that could be read are still printed.
ExitStatus SdoReadList(const Command& command, const NetworkSession& session, Streams& streams) {
  // Needs at least one axis in the command, and any after the first are ignored.
  const AxisRef& axis = command.axes.front();
  const SixAxisDrive& drive = session.Drive();
  Json json = AxisJson(axis);
  json["command"] = "sdo read";
  json["objects"] = Json::array();
  std::ostringstream text;
  ExitStatus status = ExitStatus::kSuccess;
  // Every object is read, whatever an earlier one did; each failure is told by itself.
  for (const SizedObject& object : command.scripting.objects) {
    const uint16_t index = cia402::IndexForAxis(object.index, axis.number);
    const std::string name = cia402::ObjectNumber(index, object.sub);
    Json entry;
    entry["object"] = name;
    entry["size"] = object.size;
    uint64_t raw = 0;
    int32_t error = 0;
    if (!ReadObject(drive, index, object.sub, object.size, raw, error)) {
      std::string failure = "SDO read of " + name + " (" + std::to_string(object.size) +
                            " bytes) failed: " + DescribeCode(error);
      // Only a text object gets the hint, and only for the two length aborts; a number that fails
      // the same way is reported with its code alone.
      if (object.text && (static_cast<uint32_t>(error) == cia402::abort_code::kLengthMismatch ||
                          static_cast<uint32_t>(error) == cia402::abort_code::kLengthTooLong)) {
        failure +=
            " (the text is longer than the 8 bytes one read of the controller library "
            "carries)";
      }
      streams.err << failure << '\n';
      entry["error"] = failure;
      // The failed object keeps its place in the array, with "error" where the others have their
      // value, so entries stay in the order of the request.
      json["objects"].push_back(entry);
      status = ExitStatus::kOperationFailed;
      continue;
    }
    if (object.text) {
      const auto as_text = PrintableText(raw, object.size);
      // Bytes that are not printable are not a failure: the text becomes null in JSON and "(not
      // text)" in the plain output, and the hex still shows what was read.
      entry["text"] = as_text ? Json(*as_text) : Json(nullptr);
      entry["hex"] = RawHex(raw, object.size);
      text << name << " = " << (as_text ? "\"" + *as_text + "\"" : std::string("(not text)"))
           << " (" << RawHex(raw, object.size) << ")\n";
    } else {
      // An object the table knows in its sign; any other as --signed says.
      const int64_t value = ValueFromRaw(raw, object.size, command.sdo_signed || object.is_signed);
      entry["value"] = value;
      // The hex comes from the raw bits, so the sign does not change it: a one-byte 0xFF is -1
      // when signed and 255 when not, with the same hex.
      entry["hex"] = RawHex(raw, object.size);
      text << name << " = " << value << " (" << RawHex(raw, object.size) << ")\n";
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
