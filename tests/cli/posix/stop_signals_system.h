// The signals POSIX delivers to a console program that ask it to stop.
#pragma once

#include <csignal>

#include "tests/cli/stop_signals.h"

namespace clitest {

inline constexpr SignalCase kStopSignals[] = {
    {"SIGINT", SIGINT, 130, 0},
    {"SIGTERM", SIGTERM, 143, 143},
    {"SIGHUP", SIGHUP, 129, 129},
    {"SIGPIPE", SIGPIPE, 141, 0},
};

}  // namespace clitest
