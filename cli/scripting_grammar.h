// The grammar of the commands drive testers script: params, wait, sleep, expect, record,
// fault-reset, sdo read of several objects, and the options they add to others (run --check,
// move --record, --version). Added to the tool's one parser, so a sequence line takes them too.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/command_line.h"

namespace CLI {
class App;
}

namespace vexo_cli {

class ScriptingGrammar {
 public:
  // Adds the commands and options to app (whose other commands are already there).
  ScriptingGrammar(CLI::App& app, ParseContext context);
  ~ScriptingGrammar();
  ScriptingGrammar(const ScriptingGrammar&) = delete;
  ScriptingGrammar& operator=(const ScriptingGrammar&) = delete;

  // After a parse that succeeded: fills command when one of the added commands or options was
  // given. Returns what is wrong with them, "" when nothing is.
  std::string Take(Command& command) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// "sdo read AXIS OBJECT..." as the parser's hidden "sdo read-list"; none for other arguments.
std::optional<std::vector<std::string>> ObjectListReadArguments(
    const std::vector<std::string>& args);
// The result of that parse, told in the words the user wrote.
void RestoreObjectListReadWords(const std::vector<std::string>& args, ParseResult& result);

// INDEX:SUB:SIZE; SIZE 1, 2, 4, 8 or text.
bool ParseObjectSpec(const std::string& text, ObjectSpec& object);
// A profile object (0x6000-0x67FF, axis 1's) moved to the axis's range; any other as it is.
uint16_t ObjectIndexForAxis(uint16_t index, int32_t axis);
// "0x6081:00"
std::string ObjectName(uint16_t index, uint8_t sub);

// "vexo-drive 1.0.0.1"
std::string VersionText();

}  // namespace vexo_cli
