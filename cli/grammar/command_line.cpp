/*
 * Turns the words of a command line, or of a sequence file line, into a ParseResult: a command, a
 * help text, or an error with a usage line. AddCommands builds the parser from the command table,
 * binding the arguments to one RawValues. After the parse, MissingCommand checks that the words
 * reach a complete command, and TakeCommand lets the table entry convert the raw texts. The parser
 * and RawValues live for one call, so what the caller needs is copied into the result.
 */
#include "cli/grammar/command_line.h"

#include <CLI/CLI.hpp>

#include <map>
#include <memory>
#include <utility>

#include "cli/grammar/command_entry.h"
#include "cli/grammar/entry_parts.h"
#include "cli/grammar/object_list_read.h"

#ifndef VEXO_VERSION
// Lets the code compile when the build does not define a version.
#define VEXO_VERSION "unknown"
#endif

namespace vexo_cli {
namespace {

constexpr const char* kProgramName = "vexo-drive";

// Follows the first parsed subcommand at each level and collects the words in name. After "move
// rel" and a bad number it returns the rel command, with name "vexo-drive move rel". It also works
// after a failed parse, as the parser notes a subcommand before reading its arguments.
const CLI::App* DeepestParsed(const CLI::App* app, std::string& name) {
  const auto parsed = app->get_subcommands();
  if (parsed.empty()) return app;
  name += " " + parsed.front()->get_name();
  return DeepestParsed(parsed.front(), name);
}

std::string UsageLine(const CLI::App& app) {
  std::string name = kProgramName;
  const CLI::App* deepest = DeepestParsed(&app, name);
  // make_usage belongs to the Formatter class and not to its base, hence the cast; with another
  // kind of formatter the usage is just the words reached.
  auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(deepest->get_formatter());
  std::string usage = formatter ? formatter->make_usage(deepest, name) : "Usage: " + name;
  while (!usage.empty() && (usage.back() == '\n' || usage.back() == ' ')) usage.pop_back();
  return usage;
}

// Starts from a fresh result, so values already parsed, such as the --library path, are not handed
// on with an error.
ParseResult Wrong(const CLI::App& app, std::string text) {
  ParseResult result;
  result.outcome = ParseResult::Outcome::kError;
  result.text = std::move(text);
  result.usage = UsageLine(app);
  return result;
}

// The command a group stands for, added the first time one of its commands is.
CLI::App* GroupCommand(CLI::App& app, const std::string& name,
                       std::map<std::string, CLI::App*>& added) {
  // A reference into the map: a name seen for the first time yields null, and the assignment below
  // records the new command for the next entry of the group.
  CLI::App*& command = added[name];
  if (command != nullptr) return command;
  command = app.add_subcommand(name);
  for (const CommandGroup& group : CommandGroups()) {
    if (group.name != name) continue;
    command->description(group.summary);
    if (!group.footer.empty()) command->footer(group.footer);
  }
  return command;
}

// A command with commands of its own needs one of them; checked here rather than by the parser,
// so that a word it does not know is named in the message. Returns "" when one was given.
std::string MissingCommand(const CLI::App& app) {
  std::string chain;
  for (const CLI::App* level = &app;;) {
    const auto parsed = level->get_subcommands();
    // Hidden commands have an empty group name and are left out, so they are neither suggested nor
    // make a command count as incomplete.
    const auto offered =
        level->get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
    // The walk ends where no further subcommand was given. If nothing is on offer there, the
    // command is complete. "move" alone stops at the group with chain "move" and gives "move needs
    // one of: " and its commands.
    if (parsed.empty()) {
      if (offered.empty()) return {};
      std::string names;
      for (const CLI::App* sub : offered) names += (names.empty() ? "" : ", ") + sub->get_name();
      return (level == &app ? std::string("a command is needed, one of: ")
                            : chain + " needs one of: ") +
             names;
    }
    level = parsed.front();
    chain += (chain.empty() ? "" : " ") + level->get_name();
  }
}

// "state, servo and watch"
std::string SdkAxisCommands() {
  std::vector<std::string> names;
  for (const CommandEntry& table_entry : CommandEntries()) {
    const std::string& name = table_entry.path.front();
    // Compares with the last name taken only, which is enough while commands of one group stand
    // together in the table: servo on and servo off give one "servo".
    if (table_entry.sdk_axis && (names.empty() || names.back() != name)) names.push_back(name);
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  }
  return text;
}

// Both pointers are borrowed: the entry belongs to the command table, the command to the parser
// app, so this must not outlive app.
struct ParsedCommand {
  const CommandEntry* table_entry;
  CLI::App* command;
};

// Every entry of the table that the context takes, as a command of app.
std::vector<ParsedCommand> AddCommands(CLI::App& app, ParseContext context, RawValues& values) {
  std::vector<ParsedCommand> commands;
  std::map<std::string, CLI::App*> groups;
  for (const CommandEntry& table_entry : CommandEntries()) {
    // Left out of the parser altogether, so on a sequence file line the word is simply unknown.
    if (table_entry.program_only && context != ParseContext::kProgram) continue;
    // Only the first and last words of a path are used, so the grammar has at most one level of
    // groups.
    CLI::App* parent =
        table_entry.path.size() > 1 ? GroupCommand(app, table_entry.path.front(), groups) : &app;
    CLI::App* command = parent->add_subcommand(table_entry.path.back(), table_entry.summary);
    if (table_entry.hidden) command->group("");
    command->footer(table_entry.footer);
    if (table_entry.add_arguments != nullptr) table_entry.add_arguments(*command, values);
    commands.push_back({&table_entry, command});
  }
  return commands;
}

// Fills command from the entry that was parsed; returns what is wrong, "" when nothing is.
std::string TakeCommand(const CommandEntry& table_entry, const CLI::App& parsed,
                        const RawValues& values, Command& command) {
  command.kind = table_entry.kind;
  // A command binds AXIS either as one text or as a list. Whichever was not used reads as empty,
  // so both forms can be taken in turn. This comes before to_command, which may look at the axes.
  if (!values.Text("AXIS").empty()) command.axes.push_back(ToAxis(values.Text("AXIS")));
  for (const std::string& text : values.Texts("AXIS")) command.axes.push_back(ToAxis(text));
  if (table_entry.to_command != nullptr) {
    if (std::string wrong = table_entry.to_command(parsed, values, command); !wrong.empty())
      return wrong;
  }
  // What only a drive axis can do is told before anything runs.
  if (!table_entry.sdk_axis && !command.axes.empty() && command.axes.front().sdk) {
    return AxisName(command.axes.front()) + " is an axis of the SDK's motion layer; only " +
           SdkAxisCommands() + " act on it";
  }
  // Comes last, so that the check sees the command completely filled and its axis accepted.
  return table_entry.check != nullptr ? table_entry.check(parsed, values, command) : std::string();
}

}  // namespace

std::string VersionText() {
  return std::string("vexo-drive ") + VEXO_VERSION;
}

ParseResult ParseCommandLine(const std::vector<std::string>& args, ParseContext context) {
  // A read of several objects is rewritten for its hidden command and parsed again. The rewritten
  // words must not count as a list read themselves, or the recursion would not end. The result was
  // built from them, so the words as typed are handed over to be restored.
  if (const auto list_read = ObjectListReadArguments(args)) {
    ParseResult result = ParseCommandLine(*list_read, context);
    RestoreObjectListReadWords(args, result);
    return result;
  }
  CLI::App app{
      "Commands a six-axis CiA 402 drive, and the axes of the controller's motion layer, "
      "from a shell or a sequence file.",
      kProgramName};
  // Must precede AddCommands: a subcommand copies this setting from its parent when it is created.
  app.fallthrough();  // --json may follow the command

  ParseResult result;
  bool json = false;
  app.add_flag("--json", json, "Output for machines: one JSON object per result line");
  // The library and the version concern the whole program, so a sequence file line does not take
  // these options.
  if (context == ParseContext::kProgram) {
    app.add_option("--library", result.library,
                   "The controller library to load instead of the one found beside the program "
                   "or on the system's library path")
        ->type_name("PATH");
    app.set_version_flag("--version", VersionText(), "Show the version and end");
  }
  app.footer(
      "Every call is a session of its own: the network is brought up, the command runs, and the "
      "network is closed again (also on Ctrl-C, SIGTERM, SIGHUP or a closed output). Steps that "
      "belong together go into a sequence file: vexo-drive run FILE.\n"
      "AXIS is a drive axis 1 to 6, or sdk:N for axis N of the SDK's motion layer. Positions are "
      "in counts, velocities in counts/s, accelerations in counts/s^2, times in ms. Numbers are "
      "decimal or hexadecimal (0x...).\n"
      "Exit status: 0 success, 1 operation failed, 2 bad arguments, 3 library missing, "
      "4 bring-up failed, 5 drive or axis not found, 6 time-out, 7 homing interrupted, "
      "130 Ctrl-C (watch: 0), 129 SIGHUP or console closed, 143 SIGTERM, 141 output closed "
      "(watch: 0).\n"
      "Example: vexo-drive servo on 1");

  // The parser writes through references into values, so it has to stay in place until TakeCommand
  // has read it.
  RawValues values;
  const std::vector<ParsedCommand> commands = AddCommands(app, context, values);

  try {
    // This overload of parse takes its words from the back of the vector, so they are passed in
    // reverse.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    result.outcome = ParseResult::Outcome::kHelp;
    result.text = app.help();
    return result;
  } catch (const CLI::CallForAllHelp&) {
    result.outcome = ParseResult::Outcome::kHelp;
    result.text = app.help("", CLI::AppFormatMode::All);
    return result;
  } catch (const CLI::CallForVersion&) {
    result.outcome = ParseResult::Outcome::kHelp;
    result.text = VersionText() + "\n";
    return result;
  } catch (const CLI::ParseError& error) {
    // The help and version exceptions derive from ParseError too, so this handler must stay last
    // or they would be reported as errors.
    return Wrong(app, error.what());
  }
  if (std::string missing = MissingCommand(app); !missing.empty()) {
    return Wrong(app, std::move(missing));
  }

  for (const ParsedCommand& entry : commands) {
    // Groups are not in this list, so for "move rel" only the entry of rel is taken.
    if (!entry.command->parsed()) continue;
    result.command.json = json;
    if (std::string wrong = TakeCommand(*entry.table_entry, *entry.command, values, result.command);
        !wrong.empty()) {
      return Wrong(app, std::move(wrong));
    }
  }

  // Keeps the words joined by single spaces. Quoting is not restored, so an argument containing a
  // space looks like two words here.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i != 0) result.command.text += ' ';
    result.command.text += args[i];
  }
  result.outcome = ParseResult::Outcome::kCommand;
  return result;
}

}  // namespace vexo_cli
