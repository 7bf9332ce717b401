// The one word a signal handler writes: the first request that arrived (a StopRequest), 0 for none.
#pragma once

#include <csignal>

#include "cli/drive_io/stop_request.h"

namespace vexo_cli::interrupt_state {

inline volatile std::sig_atomic_t g_request = 0;

// Keeps the first request: the reason the run ends is the first one that was asked for.
inline void Request(StopRequest request) {
  if (g_request == 0) g_request = static_cast<std::sig_atomic_t>(request);
}

}  // namespace vexo_cli::interrupt_state
