// How a command's result is written: a text line (or a table of labelled values) for a person, one
// JSON object for a machine (--json), and the words both use for an axis.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/grammar/command.h"
#include "cli/program/streams.h"

namespace vexo_cli {

using Json = nlohmann::ordered_json;

// {"axis": n, "kind": "drive" | "sdk"}
Json AxisJson(const AxisRef& axis);
// "axis 1" or "SDK axis 0"
std::string AxisLabel(const AxisRef& axis);
// The value, or "-" for a read that failed.
std::string OrDash(const std::optional<int32_t>& value);
// The JSON object, or the text line.
void PrintResult(const Command& command, Streams& streams, const Json& json,
                 const std::string& text);

struct NamedValue {
  const char* label;  // the panel's label
  const char* key;    // the JSON key
  int64_t value;
};
// The JSON object with the values added, or the title and one labelled line per value.
void PrintValues(const Command& command, Streams& streams, Json json, const std::string& title,
                 const std::vector<NamedValue>& values);

}  // namespace vexo_cli
