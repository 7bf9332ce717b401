// How a command's result is written: a text line (or a table of labelled values) for a person, one
// JSON object for a machine (--json), and the words both use for an axis.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/drive_io/axis_ref.h"
#include "cli/output/streams.h"

namespace vexo_cli {

using Json = nlohmann::ordered_json;

// One JSON object on its own line, flushed: a reader of the stream sees each result as it comes.
void PrintJson(std::ostream& out, const Json& json);

// {"axis": n, "kind": "drive" | "sdk"}
Json AxisJson(const AxisRef& axis);
// The value, or "-" for a read that failed.
std::string OrDash(const std::optional<int32_t>& value);
// The JSON object (json_wanted: --json), or the text line.
void PrintResult(bool json_wanted, Streams& streams, const Json& json, const std::string& text);

struct NamedValue {
  const char* label;  // the panel's label
  const char* key;    // the JSON key
  int64_t value;
};
// The JSON object with the values added, or the title and one labelled line per value.
void PrintValues(bool json_wanted, Streams& streams, Json json, const std::string& title,
                 const std::vector<NamedValue>& values);

}  // namespace vexo_cli
