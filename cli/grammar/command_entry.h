// One entry per command of the tool: where it sits in the grammar, what it takes, how what was
// given becomes a Command, and the handler that runs it. The parser, the help and the dispatch all
// follow from the table, so a new command is one entry here plus its handler.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "cli/commands/command.h"
#include "cli/drive_io/exit_status.h"
#include "cli/drive_io/network_session.h"
#include "cli/output/streams.h"

namespace CLI {
class App;
}

namespace vexo_cli {

// The texts the parser writes for one command line, by the name of the option or argument, until
// the command's entry turns them into a Command. (Stable storage: the parser holds references.)
class RawValues {
 public:
  std::string& Text(const std::string& name) { return texts_[name]; }
  std::vector<std::string>& Texts(const std::string& name) { return lists_[name]; }
  bool& Flag(const std::string& name) { return flags_[name]; }

  // "" (or none, false) for what was not given.
  const std::string& Text(const std::string& name) const;
  const std::vector<std::string>& Texts(const std::string& name) const;
  bool Flag(const std::string& name) const;

 private:
  std::map<std::string, std::string> texts_;
  std::map<std::string, std::vector<std::string>> lists_;
  std::map<std::string, bool> flags_;
};

using CommandHandler = ExitStatus (*)(const Command&, const NetworkSession&, Streams&);

struct CommandEntry {
  std::vector<std::string> path;  // {"list"}, or {"move", "rel"} below a command group
  std::string summary;            // the one line of the help's command list
  std::string footer;             // the help's example
  CommandKind kind = CommandKind::kList;
  // The handler; none for run, which the program runs itself rather than a session.
  CommandHandler handler = nullptr;
  // Adds the arguments and options to the command, bound to values.
  void (*add_arguments)(CLI::App& command, RawValues& values) = nullptr;
  // Fills command from what was given (its axes, kind and --json are filled already). Returns
  // what is wrong with the values, "" when nothing is.
  std::string (*to_command)(const CLI::App& parsed, const RawValues& values,
                            Command& command) = nullptr;
  // What the values must satisfy together, checked after the axis; "" when they do.
  std::string (*check)(const CLI::App& parsed, const RawValues& values,
                       const Command& command) = nullptr;
  bool sdk_axis = false;      // takes an axis of the SDK's motion layer, not only a drive axis
  bool program_only = false;  // not on a line of a sequence file
  bool hidden = false;        // reached under another name (sdo read of a list)
  bool needs_network = true;  // false: runs without loading the library (explain)
};

// A command that only groups others ("move" for move rel, abs and vel).
struct CommandGroup {
  std::string name;
  std::string summary;
  std::string footer;
};

struct CommandFamily {
  std::vector<CommandGroup> groups;
  std::vector<CommandEntry> commands;
};

// Every command, in the order the help lists them, and their groups.
const std::vector<CommandEntry>& CommandEntries();
const std::vector<CommandGroup>& CommandGroups();
// The entry of a kind of command; every kind has one.
const CommandEntry& EntryOfKind(CommandKind kind);

// The families of the table, one file each (grammar/<family>_entries.cpp).
CommandFamily AxisCommands();
CommandFamily SettingsCommands();
CommandFamily SdoCommands();
CommandFamily SessionCommands();
CommandFamily ScriptingCommands();

}  // namespace vexo_cli
