// What the command handlers share: the axis check before a command, the panel's failure text
// after a drive operation, and the two forms of output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/grammar/command.h"
#include "cli/program/exit_status.h"
#include "cli/program/session.h"
#include "cli/program/streams.h"
#include "sdk/sdk_network.h"

namespace vexo_cli::handlers {

using Json = nlohmann::ordered_json;

using sdk::kNetwork;

// {"axis": n, "kind": "drive" | "sdk"}
Json AxisJson(const AxisRef& axis);
// "axis 1" or "SDK axis 0"
std::string AxisLabel(const AxisRef& axis);
// A drive axis needs the drive; an SDK axis must be one the motion layer reports.
ExitStatus CheckAxis(const AxisRef& axis, const NetworkSession& session, Streams& streams);
// Reports a failed drive operation in the panel's words; true when it succeeded. The code is taken
// by reference: it is read after the operation that is the first argument has written it.
bool Reported(int32_t result, const char* operation, const int32_t& error_code, Streams& streams);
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
void PrintValues(const Command& command, Streams& streams, Json json, const std::string& title,
                 const std::vector<NamedValue>& values);

// The handlers, one per kind of command.
ExitStatus List(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus State(const Command& command, const NetworkSession& session, Streams& streams);
// Touches neither the session nor the network.
ExitStatus Explain(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus Servo(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus Move(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus Home(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus Stop(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus ProfileRead(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus ProfileWrite(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus HomingRead(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus HomingWrite(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus Sdo(const Command& command, const NetworkSession& session, Streams& streams);

}  // namespace vexo_cli::handlers
