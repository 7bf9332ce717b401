// The built program itself, once: its exit statuses reach the shell and its JSON is one line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "cli/plot.h"
#include "platform/win32/dynamic_library.h"
#include "tests/support/sim_harness.h"

namespace {

using simtest::SimHarness;
using ::testing::HasSubstr;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs the program with the harness's configuration in its environment (the program steps the
// stepped bus itself: it has no wait hook), in the given working directory when there is one.
// Returns the exit status.
int RunProgram(const std::string& arguments, std::string& out, std::string& err,
               const std::string& scratch, const std::string& directory = {}) {
  const std::string program = std::string(platform::ExecutableDirectory()) + "/vexo-drive";
  const std::string command = (directory.empty() ? std::string() : "cd \"" + directory + "\" && ") +
                              "\"" + program + "\" " + arguments + " >\"" + scratch +
                              ".out\" 2>\"" + scratch + ".err\"";
#ifdef _WIN32
  // cmd.exe strips the outermost pair of quotes of a command that begins with one.
  const int raw = std::system(("\"" + command + "\"").c_str());
#else
  const int raw = std::system(command.c_str());
#endif
  out = ReadFile(scratch + ".out");
  err = ReadFile(scratch + ".err");
  std::remove((scratch + ".out").c_str());
  std::remove((scratch + ".err").c_str());
#ifdef _WIN32
  return raw;
#else
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
}

TEST(VexoDriveProgram, ExitStatusAndJsonReachTheShell) {
  SimHarness sim(SimHarness::DefaultConfig(), {.open_network = false, .capture_boxes = true});
  std::string out;
  std::string err;

  EXPECT_EQ(RunProgram("--json state 1", out, err, sim.config_path()), 0) << err;
  const auto state = nlohmann::json::parse(out);
  EXPECT_EQ(state["al_state"], "OP");
  EXPECT_EQ(state["status_word"], "0x0250");

  EXPECT_EQ(RunProgram("move abs 9 100", out, err, sim.config_path()), 2);
  EXPECT_THAT(err, HasSubstr("Usage: vexo-drive move abs"));
}

// What changes from run to run of the same sequence (times, and positions and velocities sampled
// on the way) becomes "#"; the rest must match to the character.
std::string StableParts(std::string text) {
  static const std::regex kVolatile(
      R"((after|position|velocity|recorded|is) -?[0-9]+( ms| samples| \(expected)?)");
  return std::regex_replace(text, kVolatile, "$1 #$2");
}

// The commissioning example of the README is the committed sequence file, and what the README
// shows of its run is what the program prints, but for the times and the sampled values.
TEST(VexoDriveProgram, CommissioningExampleRunsAsTheReadmeShows) {
  if (vexo_cli::FindGnuplot().empty()) {
    GTEST_SKIP() << "the example draws its move with gnuplot, which is not installed here "
                    "(tools/deps.sh installs it on Debian)";
  }
  namespace fs = std::filesystem;
  const std::string readme = ReadFile(std::string(VEXO_SOURCE_DIR) + "/README.md");
  const std::string sequence =
      ReadFile(std::string(VEXO_SOURCE_DIR) + "/cli/examples/commissioning.seq");
  ASSERT_FALSE(sequence.empty());
  EXPECT_NE(readme.find("```\n" + sequence + "```\n"), std::string::npos)
      << "the README shows cli/examples/commissioning.seq as it is";

  const std::string shown_command = "$ vexo-drive run commissioning.seq; echo \"exit status $?\"\n";
  const auto begin = readme.find(shown_command);
  ASSERT_NE(begin, std::string::npos);
  const auto end = readme.find("```", begin);
  const std::string shown =
      readme.substr(begin + shown_command.size(), end - begin - shown_command.size());

  // The program runs the bus in real time: it has no virtual clock to step it with.
  auto config = SimHarness::DefaultConfig();
  config.erase("mode");
  SimHarness sim(SimHarness::RawText{config.dump()},
                 {.open_network = false, .capture_boxes = true});
  const fs::path directory = fs::path(sim.config_path() + ".commissioning");
  fs::remove_all(directory);
  fs::create_directories(directory);
  std::ofstream(directory / "commissioning.seq") << sequence;
  std::string out;
  std::string err;
  const int status =
      RunProgram("run commissioning.seq", out, err, sim.config_path(), directory.string());
  EXPECT_EQ(err, "");
  EXPECT_EQ(StableParts(out + "exit status " + std::to_string(status) + "\n"), StableParts(shown));
  EXPECT_EQ(ReadFile((directory / "move.png").string()).substr(0, 4), "\x89PNG");
  EXPECT_GT(ReadFile((directory / "move.csv").string()).size(), 1000u);
  EXPECT_TRUE(fs::exists(directory / "axis1.json"));
  fs::remove_all(directory);
}

}  // namespace
