// Catching the requests to stop (drive_io/stop_request.h) for the program's run, by the system's
// own means (program/posix/, program/windows/).
#pragma once

#include "cli/drive_io/stop_request.h"

namespace vexo_cli {

// Catches every request for its lifetime and clears any earlier one; the previous handlers come
// back afterwards.
class ScopedInterruptHandler {
 public:
  ScopedInterruptHandler();
  ~ScopedInterruptHandler();
  ScopedInterruptHandler(const ScopedInterruptHandler&) = delete;
  ScopedInterruptHandler& operator=(const ScopedInterruptHandler&) = delete;
};

}  // namespace vexo_cli
