// The README's commissioning example run by the built program, through the shell.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "cli/output/plot.h"
#include "platform/winapi/dynamic_library.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/commissioning_example.h"

namespace {

using clitest::ExampleDirectory;
using clitest::ReadFile;
using clitest::ShownOutput;
using simtest::SimHarness;

// The times, and the positions, velocities and sample counts taken on the way, become "#".
std::string StableParts(const std::string& text) {
  static const std::regex kVolatile(
      R"((after|position|velocity|recorded|is) -?[0-9]+( ms| samples| \(expected)?)");
  return std::regex_replace(text, kVolatile, "$1 #$2");
}

// The built program in real time; POSIX only, where the shell runs it in a directory of its own
// (the in-process test, commissioning_example_test.cpp, runs the same example on Windows, where
// gnuplot is there).
TEST(CommissioningExample, TheBuiltProgramRunsItInRealTime) {
  if (vexo_cli::FindGnuplot().empty()) {
    GTEST_SKIP() << "the example draws its move with gnuplot, which is not installed here";
  }
  // The program runs the bus in real time: it has no virtual clock to step it with.
  auto config = SimHarness::DefaultConfig();
  config.erase("mode");
  SimHarness sim(SimHarness::RawText{config.dump()}, clitest::ToolOwnsTheNetwork());
  const ExampleDirectory directory;
  const std::string program = std::string(platform::ExecutableDirectory()) + "/vexo-drive";
  const int raw = std::system(
      ("\"" + program + "\" run cli/examples/commissioning.seq >out.txt 2>err.txt").c_str());
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  EXPECT_EQ(ReadFile("err.txt"), "");
  EXPECT_EQ(StableParts(ReadFile("out.txt") + "exit status " + std::to_string(status) + "\n"),
            StableParts(ShownOutput()));
  EXPECT_EQ(ReadFile(directory.path() / "move.png").substr(0, 4), "\x89PNG");
  EXPECT_GT(ReadFile(directory.path() / "move.csv").size(), 1000u);
}

}  // namespace
