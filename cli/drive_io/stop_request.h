// A request to stop, from the user or the system: a wait, a watch, a sequence or the reading of
// standard input notices it at its next poll and ends cleanly, so the network is always closed
// before the program exits. What counts as a request depends on the system (program/posix/,
// program/windows/): Ctrl-C, a termination, a closed terminal, a closed output.
#pragma once

namespace vexo_cli {

enum class StopRequest {
  kNone,
  kInterrupt,     // Ctrl-C (SIGINT; on Windows also Ctrl-Break)
  kTerminate,     // SIGTERM: a test runner's time-out, a service manager's stop
  kHangUp,        // SIGHUP, or the console window closed: nobody is there any more
  kOutputClosed,  // SIGPIPE: the reader of standard output went away
};

bool InterruptRequested();
StopRequest CurrentStopRequest();

// The exit status of a run that a request ended: 128 + the signal's number, as shells report a
// process ended by it (130 Ctrl-C, 143 SIGTERM, 129 SIGHUP, 141 SIGPIPE).
int ExitStatusFor(StopRequest request);

}  // namespace vexo_cli
