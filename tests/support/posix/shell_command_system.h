// A command line through sh; the exit status out of the wait status.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace test_support {

inline int ExitStatusOfShellCommand(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace test_support
