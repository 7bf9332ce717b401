// The signals that ask a run to stop, and the exit statuses that a move's wait and a watch end
// with.
#pragma once

#include <ostream>

namespace clitest {

struct SignalCase {
  const char* name;
  int signal;
  int wait_status;   // a move's wait in a sequence
  int watch_status;  // a watch
};

inline void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace clitest

// kStopSignals: the signals this system delivers to a console program (stop_signals_system.h, in
// posix/ and windows/).
#include "stop_signals_system.h"
