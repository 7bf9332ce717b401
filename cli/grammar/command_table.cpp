// The families of commands joined into the one table, in the order the help lists them.
#include <stdexcept>

#include "cli/grammar/command_entry.h"

namespace vexo_cli {
namespace {

struct CommandTable {
  std::vector<CommandGroup> groups;
  std::vector<CommandEntry> commands;
};

const CommandTable& Table() {
  // Built on the first call and not changed after that, so the references handed out by
  // CommandEntries, CommandGroups and EntryOfKind stay valid until static objects are destroyed.
  static const CommandTable table = [] {
    CommandTable joined;
    // Each family is copied out of the braced list, whose elements are const; the moves below need
    // a copy they may empty.
    for (CommandFamily family : {AxisCommands(), SettingsCommands(), SdoCommands(),
                                 SessionCommands(), ScriptingCommands()}) {
      for (CommandGroup& group : family.groups) joined.groups.push_back(std::move(group));
      for (CommandEntry& command : family.commands) joined.commands.push_back(std::move(command));
    }
    return joined;
  }();
  return table;
}

}  // namespace

const std::vector<CommandEntry>& CommandEntries() {
  return Table().commands;
}

const std::vector<CommandGroup>& CommandGroups() {
  return Table().groups;
}

const CommandEntry& EntryOfKind(CommandKind kind) {
  for (const CommandEntry& table_entry : CommandEntries()) {
    if (table_entry.kind == kind) return table_entry;
  }
  // The search returns the first entry of the kind, so this is reached only when no family
  // supplied one.
  throw std::logic_error("a kind of command without an entry in the command table");
}

}  // namespace vexo_cli
