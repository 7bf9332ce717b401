// The exit statuses of vexo-drive, one per kind of failure, so that a script can tell a missing
// library from a drive that did not reach its target.
#pragma once

namespace vexo_cli {

enum class ExitStatus : int {
  kSuccess = 0,
  kOperationFailed = 1,  // a drive or SDK operation failed, the axis faulted, homing ended in error
  kBadArguments = 2,     // the command line or a sequence file line is not understood
  kLibraryMissing = 3,   // the controller library could not be loaded
  kBringUpFailed = 4,    // the library loaded but the device could not be opened
  kDriveNotFound = 5,    // no six-axis drive on the bus, or no such SDK axis
  kTimeOut = 6,          // a wait ended at its time-out
  kHomingInterrupted = 7,  // home --wait: the drive stopped homing before it was attained
  // Ctrl-C or another stop request during a run; the program exits with 128 + the signal's number
  // (130 for SIGINT, as shells report it: ExitStatusFor in cli/interrupt.h).
  kInterrupted = 130,
};

inline int ToInt(ExitStatus status) {
  return static_cast<int>(status);
}

// The worse of two outcomes: the first failure wins.
inline ExitStatus FirstFailure(ExitStatus so_far, ExitStatus next) {
  return so_far != ExitStatus::kSuccess ? so_far : next;
}

}  // namespace vexo_cli
