// The tool's grammar, one parser for the program's arguments and for the lines of a sequence file
// (which take every command but run, and no --library).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/commands/command.h"
#include "cli/grammar/values.h"  // the forms of the values, for who reads the same forms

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

// "vexo-drive 1.0.0.1"
std::string VersionText();

}  // namespace vexo_cli
