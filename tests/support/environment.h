// Setting and removing the variables that the simulated library reads with getenv. Windows has no
// setenv: _putenv_s changes the C runtime's environment, which the library shares with the test
// (both use the system's msvcrt.dll), and an empty value removes the variable.
#pragma once

#include <cstdlib>

namespace test_support {

inline void SetEnvironmentVariableTo(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

inline void RemoveEnvironmentVariable(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

}  // namespace test_support
