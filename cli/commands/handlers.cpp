/*
 * Decides whether an axis can be addressed at all, and turns a zero result from a drive call into
 * a printed failure. Both helpers write the message themselves, so a caller only has to stop.
 */
#include "cli/commands/handlers.h"

#include <algorithm>

#include "cia402/cia402.h"
#include "cli/drive_io/axis_reading.h"
#include "cli/drive_io/error_text.h"

namespace vexo_cli::handlers {

ExitStatus CheckAxis(const AxisRef& axis, const NetworkSession& session, Streams& streams) {
  if (axis.sdk) {
    // Membership of this list settles the matter for an SDK axis; whether the six-axis drive was
    // found plays no part.
    const std::vector<int32_t> list = SdkAxisList();
    if (std::find(list.begin(), list.end(), axis.number) == list.end()) {
      streams.err << "SDK axis " << axis.number << " is not in the controller's axis list\n";
      return ExitStatus::kDriveNotFound;
    }
    return ExitStatus::kSuccess;
  }
  if (!session.DriveFound()) {
    streams.err << "The six-axis drive (product code " << Hex32(cia402::kSixAxisProductCode)
                << ") was not found on the bus\n";
    return ExitStatus::kDriveNotFound;
  }
  return ExitStatus::kSuccess;
}

bool SucceededOrReported(int32_t result, const char* operation, const int32_t& error_code,
                         Streams& streams) {
  if (result != 0) return true;
  streams.err << DriveFailureText(operation, error_code) << '\n';
  return false;
}

}  // namespace vexo_cli::handlers
