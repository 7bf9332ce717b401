// The signals Windows delivers to a console program that ask it to stop: the console's own events
// (Ctrl-C, Ctrl-Break, close) arrive as the runtime's SIGINT, or through the console handler,
// which is not reachable from a test without a console.
#pragma once

#include <csignal>

#include "tests/cli/stop_signals.h"

namespace clitest {

inline constexpr SignalCase kStopSignals[] = {
    {"SIGINT", SIGINT, 130, 0},
    {"SIGTERM", SIGTERM, 143, 143},
};

}  // namespace clitest
