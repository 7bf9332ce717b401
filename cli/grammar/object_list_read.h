// "sdo read AXIS OBJECT..." names an axis where the one-object form names an object; the parser
// reaches it as the hidden "sdo read-list", and the user reads about it in the words they wrote.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/grammar/command_line.h"

namespace vexo_cli {

// The arguments with "sdo read" turned into "sdo read-list"; none for other arguments.
std::optional<std::vector<std::string>> ObjectListReadArguments(
    const std::vector<std::string>& args);
// The result of that parse, told in the words the user wrote.
void RestoreObjectListReadWords(const std::vector<std::string>& args, ParseResult& result);

}  // namespace vexo_cli
