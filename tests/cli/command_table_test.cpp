// The command table is what the parser, the help and the dispatch follow: every kind of command
// reaches a handler through it, and the example each command's help gives is that command.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/drive_io/exit_status.h"
#include "cli/grammar/command_entry.h"
#include "cli/grammar/command_line.h"
#include "cli/program/vexo_drive.h"

namespace {

using vexo_cli::CommandEntry;
using vexo_cli::CommandKind;

TEST(CommandTable, EveryKindDispatchesToTheHandlerOfItsEntries) {
  for (int kind = 0; kind < static_cast<int>(CommandKind::kCount); ++kind) {
    const CommandEntry& table_entry = vexo_cli::EntryOfKind(static_cast<CommandKind>(kind));
    EXPECT_EQ(static_cast<int>(table_entry.kind), kind);
    // run alone is run by the program itself, not in a session.
    EXPECT_EQ(table_entry.handler == nullptr, table_entry.kind == CommandKind::kRun)
        << table_entry.path.front();
  }
  // Entries that share a kind (servo on and off, move rel, abs and vel) share its handler.
  for (const CommandEntry& table_entry : vexo_cli::CommandEntries()) {
    EXPECT_EQ(vexo_cli::EntryOfKind(table_entry.kind).handler, table_entry.handler)
        << table_entry.path.back();
  }
}

TEST(CommandTable, EachExampleOfACommandParsesAsThatCommand) {
  int examples = 0;
  for (const CommandEntry& table_entry : vexo_cli::CommandEntries()) {
    std::string own = "Example: vexo-drive";
    for (const std::string& word : table_entry.path) own += " " + word;
    const std::string example = table_entry.footer.substr(0, table_entry.footer.find('\n'));
    if (example.rfind(own + " ", 0) != 0) continue;  // an example in a sequence, say
    std::istringstream words(example.substr(std::string("Example: vexo-drive ").size()));
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    const vexo_cli::ParseResult parsed =
        vexo_cli::ParseCommandLine(args, vexo_cli::ParseContext::kProgram);
    ASSERT_EQ(parsed.outcome, vexo_cli::ParseResult::Outcome::kCommand)
        << example << ": " << parsed.text;
    EXPECT_EQ(parsed.command.kind, table_entry.kind) << example;
    ++examples;
  }
  EXPECT_GE(examples, 20);
}

// The entry alone says whether a command needs the controller: with a library that cannot be
// loaded, each example of a command that needs it stops at the library, and one that does not
// (explain) runs as it would anywhere.
TEST(CommandTable, TheEntrySaysWhetherACommandNeedsTheNetwork) {
  int without_network = 0;
  for (const CommandEntry& table_entry : vexo_cli::CommandEntries()) {
    if (table_entry.kind == CommandKind::kRun) continue;  // the program's own: a file first
    std::string own = "Example: vexo-drive";
    for (const std::string& word : table_entry.path) own += " " + word;
    const std::string example = table_entry.footer.substr(0, table_entry.footer.find('\n'));
    if (example.rfind(own + " ", 0) != 0) continue;
    std::istringstream words(example.substr(std::string("Example: vexo-drive ").size()));
    std::vector<std::string> args{"--library", "no_such_controller_library.so"};
    for (std::string word; words >> word;) args.push_back(word);
    std::ostringstream out;
    std::ostringstream err;
    vexo_cli::Streams streams{out, err, nullptr, false};
    const int status = vexo_cli::RunVexoDrive(args, streams);
    if (table_entry.needs_network) {
      EXPECT_EQ(status, vexo_cli::ToInt(vexo_cli::ExitStatus::kLibraryMissing)) << example;
    } else {
      ++without_network;
      EXPECT_EQ(status, 0) << example << ": " << err.str();
      EXPECT_EQ(err.str().find("Load Fail"), std::string::npos) << example;
    }
  }
  EXPECT_EQ(without_network, 1);  // explain
}

}  // namespace
