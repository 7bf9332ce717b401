// Every vexo-drive session shown in the README is run here, exactly as written, and its output
// compared line by line, so the README cannot drift from the program again. A "$ cat FILE" block
// defines FILE with the lines shown; a "$ ... vexo-drive ARGS" line runs the tool in-process
// against the simulated controller in stepped mode (ZERKA_SIM_CONFIG=FILE before it names the
// configuration), with standard output and standard error in one stream as a terminal shows them,
// and '; echo "exit status $?"' adds the exit status. The commands run in a scratch directory that
// holds the files of cli/examples/ under the same relative path. A session that draws with gnuplot
// is run only where gnuplot is installed, and a note says so where it is not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/output/plot.h"
#include "cli/program/vexo_drive.h"
#include "tests/cli/cli_runner.h"

namespace {

namespace fs = std::filesystem;
using simtest::SimHarness;

struct Session {
  int line = 0;  // in the README
  std::string command;
  std::vector<std::string> output;
};

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(file, line)) lines.push_back(line);
  return lines;
}

// The sessions of the README's vexo-drive section, in order. A session's output is the lines after
// its "$" line up to the next "$" line or the end of its block: a block without a "$" line (a file
// shown as it is) belongs to no session.
std::vector<Session> ToolSessions() {
  const std::vector<std::string> lines = ReadLines(VEXO_README);
  std::vector<Session> sessions;
  bool in_section = false;
  bool in_block = false;
  bool in_session = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("## ", 0) == 0) in_section = line.find("`vexo-drive`") != std::string::npos;
    if (!in_section) continue;
    if (line.rfind("```", 0) == 0) {
      in_block = !in_block;
      in_session = false;
      continue;
    }
    if (!in_block) continue;
    if (line.rfind("$ ", 0) == 0) {
      sessions.push_back(Session{static_cast<int>(i + 1), line.substr(2), {}});
      in_session = true;
    } else if (in_session) {
      sessions.back().output.push_back(line);
    }
  }
  return sessions;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  std::string word;
  while (stream >> word) words.push_back(word);
  return words;
}

// A session draws with gnuplot when its command line, or the sequence file it runs, has --plot.
bool DrawsAPlot(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--plot") return true;
  }
  if (args.empty() || args[0] != "run") return false;
  for (auto arg = args.rbegin(); arg != args.rend() - 1; ++arg) {
    if (arg->rfind("-", 0) == 0) continue;
    for (const std::string& line : ReadLines(*arg)) {
      for (const std::string& word : Words(line.substr(0, line.find('#')))) {
        if (word == "--plot") return true;
      }
    }
    return false;
  }
  return false;
}

// A fresh directory that is the current one for the scratch's lifetime, removed afterwards.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const fs::path& path) : path_(path), previous_(fs::current_path()) {
    fs::remove_all(path_);
    fs::create_directories(path_);
    fs::current_path(path_);
  }
  ~ScratchDirectory() {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  fs::path path_;
  fs::path previous_;
};

TEST(ReadmeExamples, EverySessionShownIsWhatTheToolDoes) {
  const std::vector<Session> sessions = ToolSessions();
  ASSERT_GE(sessions.size(), 4u) << "the README's vexo-drive section lost its examples";

  // Test runs of other build trees may share the temporary directory.
  const ScratchDirectory scratch(fs::temp_directory_path() /
                                 ("vexo_readme_" + std::to_string(std::random_device{}())));
  fs::create_directories(fs::path("cli") / "examples");
  for (const auto& entry : fs::directory_iterator(VEXO_CLI_EXAMPLES)) {
    fs::copy_file(entry.path(), fs::path("cli") / "examples" / entry.path().filename());
  }

  int runs = 0;
  int skipped = 0;
  for (const Session& session : sessions) {
    SCOPED_TRACE("README.md:" + std::to_string(session.line) + ": $ " + session.command);
    std::vector<std::string> words = Words(session.command);
    ASSERT_FALSE(words.empty());
    if (words[0] == "cat") {
      ASSERT_EQ(words.size(), 2u);
      std::ofstream file(words[1]);
      for (const std::string& line : session.output) file << line << '\n';
      continue;
    }
    std::string command = session.command;
    const std::string echo_status = "; echo \"exit status $?\"";
    const bool shows_status =
        command.size() > echo_status.size() &&
        command.compare(command.size() - echo_status.size(), echo_status.size(), echo_status) == 0;
    if (shows_status) command.erase(command.size() - echo_status.size());
    ASSERT_EQ(command.find_first_of("\"'|<>&`"), std::string::npos) << "not a plain command";
    words = Words(command);
    auto config = SimHarness::DefaultConfig();
    std::size_t first = 0;
    for (; first < words.size() && words[first].find('=') != std::string::npos; ++first) {
      const std::string& assignment = words[first];
      ASSERT_EQ(assignment.rfind("ZERKA_SIM_CONFIG=", 0), 0u) << assignment;
      std::ifstream file(assignment.substr(assignment.find('=') + 1));
      config = nlohmann::json::parse(file);
    }
    ASSERT_LT(first, words.size());
    ASSERT_TRUE(words[first] == "vexo-drive" || words[first].ends_with("/vexo-drive"))
        << words[first];
    const std::vector<std::string> args(words.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                                        words.end());
    // Where gnuplot is missing (the Windows build's tests under Wine) the tool says so instead of
    // drawing, which is not what the README shows: such a session cannot be compared here.
    if (DrawsAPlot(args) && vexo_cli::FindGnuplot().empty()) {
      std::cout << "[   NOTE   ] README.md:" << session.line << ": not run, it draws with gnuplot, "
                << "which is not installed here: $ " << session.command << std::endl;
      ++skipped;
      continue;
    }

    SimHarness sim(config, clitest::ToolOwnsTheNetwork());
    std::ostringstream terminal;
    vexo_cli::Streams streams{terminal, terminal, nullptr, false};
    const int status = vexo_cli::RunVexoDrive(args, streams);
    std::vector<std::string> shown;
    std::istringstream lines(terminal.str());
    for (std::string line; std::getline(lines, line);) shown.push_back(line);
    if (shows_status) shown.push_back("exit status " + std::to_string(status));
    EXPECT_EQ(shown, session.output) << "the tool shows:\n"
                                     << terminal.str() << (shows_status ? shown.back() + "\n" : "");
    ++runs;
  }
  EXPECT_GE(runs + skipped, 4);
  EXPECT_GE(runs, 3);
}

// The example files the README shows are shown as they are.
TEST(ReadmeExamples, ExampleFilesAreShownAsTheyAre) {
  std::ifstream readme_file(VEXO_README);
  const std::string readme{std::istreambuf_iterator<char>(readme_file), {}};
  int shown = 0;
  for (const auto& entry : fs::directory_iterator(VEXO_CLI_EXAMPLES)) {
    const std::string name = "cli/examples/" + entry.path().filename().string();
    if (readme.find("`" + name + "`") == std::string::npos) continue;
    std::ifstream file(entry.path());
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    EXPECT_NE(readme.find("```\n" + text + "```\n"), std::string::npos) << name;
    ++shown;
  }
  EXPECT_GE(shown, 1);
}

}  // namespace
