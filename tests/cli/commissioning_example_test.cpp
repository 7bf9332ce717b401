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

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "cli/output/plot.h"
#include "platform/winapi/dynamic_library.h"
#include "tests/cli/cli_runner.h"

namespace {

namespace fs = std::filesystem;
using simtest::SimHarness;

constexpr const char* kShownCommand =
    "$ vexo-drive run cli/examples/commissioning.seq; echo \"exit status $?\"\n";

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Readme() {
  return ReadFile(fs::path(VEXO_SOURCE_DIR) / "README.md");
}

std::string Sequence() {
  return ReadFile(fs::path(VEXO_SOURCE_DIR) / "cli" / "examples" / "commissioning.seq");
}

// What the README shows after the command, up to the end of its block.
std::string ShownOutput() {
  const std::string readme = Readme();
  const std::string command = kShownCommand;
  const auto begin = readme.find(command);
  if (begin == std::string::npos) return {};
  const auto end = readme.find("```", begin);
  return readme.substr(begin + command.size(), end - begin - command.size());
}

// A fresh directory with the example under cli/examples/, the current one while it lives.
class ExampleDirectory {
 public:
  ExampleDirectory()
      : path_(fs::temp_directory_path() /
              ("vexo_commissioning_" + std::to_string(std::random_device{}()))),
        previous_(fs::current_path()) {
    fs::create_directories(path_ / "cli" / "examples");
    std::ofstream(path_ / "cli" / "examples" / "commissioning.seq") << Sequence();
    fs::current_path(path_);
  }
  ~ExampleDirectory() {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ExampleDirectory(const ExampleDirectory&) = delete;
  ExampleDirectory& operator=(const ExampleDirectory&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  fs::path previous_;
};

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

#ifndef _WIN32
// The times, and the positions, velocities and sample counts taken on the way, become "#".
std::string StableParts(const std::string& text) {
  static const std::regex kVolatile(
      R"((after|position|velocity|recorded|is) -?[0-9]+( ms| samples| \(expected)?)");
  return std::regex_replace(text, kVolatile, "$1 #$2");
}

// The built program in real time; POSIX only, where the shell runs it in a directory of its own
// (the in-process test above runs the same example on Windows, where gnuplot is there).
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
#endif

}  // namespace
