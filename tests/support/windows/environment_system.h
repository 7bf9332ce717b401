// Windows has no setenv: _putenv_s changes the C runtime's environment, which the library shares
// with the test (both use the system's msvcrt.dll), and an empty value removes the variable.
#pragma once

#include <cstdlib>

namespace test_support {

inline void SetEnvironmentVariableTo(const char* name, const char* value) {
  _putenv_s(name, value);
}

inline void RemoveEnvironmentVariable(const char* name) {
  _putenv_s(name, "");
}

}  // namespace test_support
