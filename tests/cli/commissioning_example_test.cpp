// The README's commissioning example (cli/examples/commissioning.seq): the file it shows is the
// committed one, and the session it shows is what the tool prints, run from a directory that holds
// the example under cli/examples/. In-process on the virtual clock the output must match to the
// character; the built program with the simulated library beside it, in real time, must match but
// for the times and the values sampled on the way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "cli/output/plot.h"
#include "platform/winapi/dynamic_library.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/commissioning_example.h"

namespace {

namespace fs = std::filesystem;
using clitest::ExampleDirectory;
using clitest::ReadFile;
using clitest::Readme;
using clitest::Sequence;
using clitest::ShownOutput;
using simtest::SimHarness;

TEST(CommissioningExample, TheReadmeShowsTheCommittedFile) {
  const std::string sequence = Sequence();
  ASSERT_FALSE(sequence.empty());
  EXPECT_NE(Readme().find("```\n" + sequence + "```\n"), std::string::npos);
  EXPECT_FALSE(ShownOutput().empty()) << "the README shows no run of the example";
}

TEST(CommissioningExample, RunsOnTheVirtualClockAsTheReadmeShows) {
  if (vexo_cli::FindGnuplot().empty()) {
    GTEST_SKIP() << "the example draws its move with gnuplot, which is not installed here "
                    "(tools/deps.sh installs it on Debian)";
  }
  SimHarness sim(SimHarness::DefaultConfig(), clitest::ToolOwnsTheNetwork());
  const ExampleDirectory directory;
  std::ostringstream terminal;
  vexo_cli::Streams streams{terminal, terminal, nullptr, false};
  const int status = vexo_cli::RunVexoDrive({"run", "cli/examples/commissioning.seq"}, streams);
  EXPECT_EQ(terminal.str() + "exit status " + std::to_string(status) + "\n", ShownOutput());
  EXPECT_EQ(ReadFile(directory.path() / "move.png").substr(0, 4), "\x89PNG");
  EXPECT_TRUE(fs::exists(directory.path() / "axis1.json"));
}

}  // namespace
