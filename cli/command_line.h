// The tool's grammar, one parser for the program's arguments and for the lines of a sequence file
// (which take every command but run, and no --library).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/command.h"

namespace vexo_cli {

enum class ParseContext { kProgram, kSequenceLine };

struct ParseResult {
  enum class Outcome { kCommand, kHelp, kError };
  Outcome outcome = Outcome::kError;
  Command command;
  std::string library;  // --library PATH; empty: the default lookup
  std::string text;     // the help text, or what is wrong with the arguments
  std::string usage;    // for an error: the usage line of the command it was found in
};

// args without the program name.
ParseResult ParseCommandLine(const std::vector<std::string>& args, ParseContext context);

// Decimal or 0x-hexadecimal, with an optional sign; the whole text must be the number.
bool ParseInteger(const std::string& text, int64_t& value);
// "1" to "6" for a drive axis, "sdk:N" (N 0-255) for an axis of the SDK's motion layer.
bool ParseAxis(const std::string& text, AxisRef& axis);

}  // namespace vexo_cli
