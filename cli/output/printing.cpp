/*
 * Writes a command's result either as one compact JSON line or as text, as json_wanted says. Both
 * forms end in a flush.
 */
#include "cli/output/printing.h"

#include <iomanip>
#include <sstream>

namespace vexo_cli {

Json AxisJson(const AxisRef& axis) {
  Json json;
  json["axis"] = axis.number;
  json["kind"] = axis.sdk ? "sdk" : "drive";
  return json;
}

void PrintJson(std::ostream& out, const Json& json) {
  out << json.dump() << '\n' << std::flush;
}

std::string OrDash(const std::optional<int32_t>& value) {
  return value ? std::to_string(*value) : std::string("-");
}

void PrintResult(bool json_wanted, Streams& streams, const Json& json, const std::string& text) {
  if (json_wanted) {
    PrintJson(streams.out, json);
  } else {
    streams.out << text << '\n' << std::flush;
  }
}

void PrintValues(bool json_wanted, Streams& streams, Json json, const std::string& title,
                 const std::vector<NamedValue>& values) {
  if (json_wanted) {
    // Values follow the fields the caller already put in, since ordered_json keeps insertion
    // order; an equal key is overwritten.
    for (const NamedValue& value : values) json[value.key] = value.value;
    PrintJson(streams.out, json);
    return;
  }
  // Formatting in a local stream keeps std::left from sticking to the caller's stream.
  std::ostringstream text;
  text << title << '\n';
  for (const NamedValue& value : values) {
    text << "  " << std::left << std::setw(17) << value.label << ' ' << value.value << '\n';
  }
  streams.out << text.str() << std::flush;
}

}  // namespace vexo_cli
