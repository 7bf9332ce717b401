// The command table is what the parser, the help and the dispatch follow: every kind of command
// reaches a handler through it, and the example each command's help gives is that command.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/command_line.h"
#include "cli/grammar/command_spec.h"

namespace {

using vexo_cli::CommandKind;
using vexo_cli::CommandSpec;

TEST(CommandTable, EveryKindDispatchesToTheHandlerOfItsEntries) {
  for (int kind = static_cast<int>(CommandKind::kList);
       kind <= static_cast<int>(CommandKind::kSdoReadList); ++kind) {
    const CommandSpec& spec = vexo_cli::SpecOfKind(static_cast<CommandKind>(kind));
    EXPECT_EQ(static_cast<int>(spec.kind), kind);
    // run alone is run by the program itself, not in a session.
    EXPECT_EQ(spec.handler == nullptr, spec.kind == CommandKind::kRun) << spec.path.front();
  }
  // Entries that share a kind (servo on and off, move rel, abs and vel) share its handler.
  for (const CommandSpec& spec : vexo_cli::CommandSpecs()) {
    EXPECT_EQ(vexo_cli::SpecOfKind(spec.kind).handler, spec.handler) << spec.path.back();
  }
}

TEST(CommandTable, EachExampleOfACommandParsesAsThatCommand) {
  int examples = 0;
  for (const CommandSpec& spec : vexo_cli::CommandSpecs()) {
    std::string own = "Example: vexo-drive";
    for (const std::string& word : spec.path) own += " " + word;
    const std::string example = spec.footer.substr(0, spec.footer.find('\n'));
    if (example.rfind(own + " ", 0) != 0) continue;  // an example in a sequence, say
    std::istringstream words(example.substr(std::string("Example: vexo-drive ").size()));
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    const vexo_cli::ParseResult parsed =
        vexo_cli::ParseCommandLine(args, vexo_cli::ParseContext::kProgram);
    ASSERT_EQ(parsed.outcome, vexo_cli::ParseResult::Outcome::kCommand)
        << example << ": " << parsed.text;
    EXPECT_EQ(parsed.command.kind, spec.kind) << example;
    ++examples;
  }
  EXPECT_GE(examples, 20);
}

}  // namespace
