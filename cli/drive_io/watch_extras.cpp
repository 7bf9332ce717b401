/*
 * Adds an axis's error code and mode display to a watch record, and writes them as CSV columns or
 * JSON members. ReadWatchExtras gathers the values and the reasons for missing ones; the two
 * writers show a missing value as an empty column or null and leave the failures to the caller.
 */
#include "cli/drive_io/watch_extras.h"

#include "cia402/cia402.h"
#include "cia402/error_codes.h"
#include "cli/drive_io/error_text.h"
#include "cli/drive_io/image_sample.h"
#include "cli/drive_io/object_access.h"

namespace vexo_cli {
namespace {

using cia402::ErrorCodeHex;

}  // namespace

WatchExtras ReadWatchExtras(const SixAxisDrive& drive, const AxisRef& axis) {
  WatchExtras extras;
  // With axis.sdk set nothing is read, and the empty extras carry no failure text.
  if (axis.sdk) return extras;
  std::string failure;
  extras.error_code = ReadErrorCode(drive, axis.number, &failure);
  if (!extras.error_code) extras.failures.push_back(failure);
  // Tried even if the error code could not be read, so one failure does not hide the other value.
  if (const auto sample = SampleImage(drive, axis.number)) {
    extras.mode_display = sample->mode_display;
  } else {
    // SampleImage returns no code of its own, so a fixed one stands for every cause.
    extras.failures.push_back(DriveFailureText("mode display", ErrInImage));
  }
  return extras;
}

// Begins with a comma to continue an existing row, and keeps both columns: mode 1 without an error
// code gives ",,1", and neither value gives ",,".
std::string WatchExtrasCsv(const WatchExtras& extras) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string.
  std::string csv = ",";
  if (extras.error_code) csv += ErrorCodeHex(*extras.error_code);
  csv += ',';
  if (extras.mode_display) csv += std::to_string(*extras.mode_display);
  return csv;
}

// Sets the three keys in every case, so readers can rely on their presence.
void AddWatchExtras(const WatchExtras& extras, nlohmann::ordered_json& json) {
  json["error_code"] = extras.error_code ? nlohmann::ordered_json(ErrorCodeHex(*extras.error_code))
                                         : nlohmann::ordered_json(nullptr);
  json["error_text"] = extras.error_code
                           ? nlohmann::ordered_json(cia402::ErrorCodeWords(*extras.error_code))
                           : nlohmann::ordered_json(nullptr);
  json["mode_display"] = extras.mode_display ? nlohmann::ordered_json(*extras.mode_display)
                                             : nlohmann::ordered_json(nullptr);
}

}  // namespace vexo_cli
