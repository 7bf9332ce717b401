// The shared pieces of the command handlers.
#include "cli/commands/handlers.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "cia402/cia402.h"
#include "cli/drive_io/axis_reading.h"
#include "cli/output/error_text.h"

namespace vexo_cli::handlers {

Json AxisJson(const AxisRef& axis) {
  Json json;
  json["axis"] = axis.number;
  json["kind"] = axis.sdk ? "sdk" : "drive";
  return json;
}

std::string AxisLabel(const AxisRef& axis) {
  return axis.sdk ? "SDK axis " + std::to_string(axis.number)
                  : "axis " + std::to_string(axis.number);
}

ExitStatus CheckAxis(const AxisRef& axis, const NetworkSession& session, Streams& streams) {
  if (axis.sdk) {
    const std::vector<int32_t> list = SdkAxisList();
    if (std::find(list.begin(), list.end(), axis.number) == list.end()) {
      streams.err << "SDK axis " << axis.number << " is not in the controller's axis list\n";
      return ExitStatus::kDriveNotFound;
    }
    return ExitStatus::kSuccess;
  }
  if (!session.DriveFound()) {
    streams.err << "The six-axis drive (product code " << Hex32(cia402::kSixAxisProductCode)
                << ") was not found on the bus\n";
    return ExitStatus::kDriveNotFound;
  }
  return ExitStatus::kSuccess;
}

bool Reported(int32_t result, const char* operation, const int32_t& error_code, Streams& streams) {
  if (result != 0) return true;
  streams.err << DriveFailureText(operation, error_code) << '\n';
  return false;
}

std::string OrDash(const std::optional<int32_t>& value) {
  return value ? std::to_string(*value) : std::string("-");
}

void PrintResult(const Command& command, Streams& streams, const Json& json,
                 const std::string& text) {
  if (command.json) {
    PrintJson(streams.out, json);
  } else {
    streams.out << text << '\n' << std::flush;
  }
}

void PrintValues(const Command& command, Streams& streams, Json json, const std::string& title,
                 const std::vector<NamedValue>& values) {
  if (command.json) {
    for (const NamedValue& value : values) json[value.key] = value.value;
    PrintJson(streams.out, json);
    return;
  }
  std::ostringstream text;
  text << title << '\n';
  for (const NamedValue& value : values) {
    text << "  " << std::left << std::setw(17) << value.label << ' ' << value.value << '\n';
  }
  streams.out << text.str() << std::flush;
}

}  // namespace vexo_cli::handlers
