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
  kInterrupted = 130,    // Ctrl-C during a wait or a sequence (128 + SIGINT, as shells report it)
};

inline int ToInt(ExitStatus status) {
  return static_cast<int>(status);
}

// The worse of two outcomes: the first failure wins.
inline ExitStatus FirstFailure(ExitStatus so_far, ExitStatus next) {
  return so_far != ExitStatus::kSuccess ? so_far : next;
}

}  // namespace vexo_cli
