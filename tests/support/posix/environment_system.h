// The process's environment, which the simulated library reads with getenv.
#pragma once

#include <cstdlib>

namespace test_support {

inline void SetEnvironmentVariableTo(const char* name, const char* value) {
  setenv(name, value, 1);
}

inline void RemoveEnvironmentVariable(const char* name) {
  unsetenv(name);
}

}  // namespace test_support
