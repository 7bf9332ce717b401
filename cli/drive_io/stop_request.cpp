/*
 * Reads the request word for code that polls it, and maps a request to the exit status of the run.
 * Nothing here clears the word, so a request stays visible to later polls.
 */
#include "cli/drive_io/stop_request.h"

#include "cli/drive_io/stop_request_state.h"

namespace vexo_cli {

bool InterruptRequested() {
  return interrupt_state::g_request != 0;
}

StopRequest CurrentStopRequest() {
  return static_cast<StopRequest>(interrupt_state::g_request);
}

int ExitStatusFor(StopRequest request) {
  switch (request) {
    // No request shares the status of Ctrl-C, 130, so the result is nonzero in every case.
    case StopRequest::kNone:
    case StopRequest::kInterrupt:
      return 128 + 2;
    case StopRequest::kHangUp:
      return 128 + 1;
    case StopRequest::kOutputClosed:
      return 128 + 13;
    case StopRequest::kTerminate:
      return 128 + 15;
  }
  return 128 + 2;
}

}  // namespace vexo_cli
