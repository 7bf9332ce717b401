// A command line through cmd.exe, whose result is the exit status itself.
#pragma once

#include <cstdlib>
#include <string>

namespace test_support {

inline int ExitStatusOfShellCommand(const std::string& command) {
  // cmd.exe strips the outermost pair of quotes of a command that begins with one.
  return std::system(("\"" + command + "\"").c_str());
}

}  // namespace test_support
