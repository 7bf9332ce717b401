// The families of commands joined into the one table, in the order the help lists them.
#include <stdexcept>

#include "cli/grammar/command_spec.h"

namespace vexo_cli {
namespace {

struct CommandTable {
  std::vector<CommandGroup> groups;
  std::vector<CommandSpec> commands;
};

const CommandTable& Table() {
  static const CommandTable table = [] {
    CommandTable joined;
    for (CommandFamily family : {AxisCommands(), SettingsCommands(), SdoCommands(),
                                 SessionCommands(), ScriptingCommands()}) {
      for (CommandGroup& group : family.groups) joined.groups.push_back(std::move(group));
      for (CommandSpec& command : family.commands) joined.commands.push_back(std::move(command));
    }
    return joined;
  }();
  return table;
}

}  // namespace

const std::vector<CommandSpec>& CommandSpecs() {
  return Table().commands;
}

const std::vector<CommandGroup>& CommandGroups() {
  return Table().groups;
}

const CommandSpec& SpecOfKind(CommandKind kind) {
  for (const CommandSpec& spec : CommandSpecs()) {
    if (spec.kind == kind) return spec;
  }
  throw std::logic_error("a kind of command without an entry in the command table");
}

}  // namespace vexo_cli
