// The README's commissioning example: its text, the output it shows, and a directory to run it in.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

namespace clitest {

namespace fs = std::filesystem;

inline constexpr const char* kShownCommand =
    "$ vexo-drive run cli/examples/commissioning.seq; echo \"exit status $?\"\n";

inline std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

inline std::string Readme() {
  return ReadFile(fs::path(VEXO_SOURCE_DIR) / "README.md");
}

inline std::string Sequence() {
  return ReadFile(fs::path(VEXO_SOURCE_DIR) / "cli" / "examples" / "commissioning.seq");
}

// What the README shows after the command, up to the end of its block.
inline std::string ShownOutput() {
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

}  // namespace clitest
