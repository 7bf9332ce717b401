// The command table is what the parser, the help and the dispatch follow: every kind of command
// reaches a handler through it, and the example each command's help gives is that command.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/grammar/command_entry.h"
#include "cli/grammar/command_line.h"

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

}  // namespace
