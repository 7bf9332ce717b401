/*
 * Turns a slave's JSON settings into a simulated drive, reading the options first and then handing
 * them to the drive's constructor.
 */
#include "sim/model/six_axis_drive/six_axis_drive_factory.h"

#include <nlohmann/json.hpp>

#include "sim/model/configuration/config_error.h"
#include "sim/model/six_axis_drive/drive_trace.h"
#include "sim/model/six_axis_drive/six_axis_drive.h"
#include "sim/model/six_axis_drive/six_axis_drive_options.h"

namespace zsim {

std::unique_ptr<SlaveDevice> MakeSixAxisDrive(const nlohmann::json& params,
                                              const std::string& where) {
  // Null settings are taken as all defaults, so this has to precede the object check, which would
  // refuse them.
  if (params.is_null()) return std::make_unique<SimulatedSixAxisDrive>(SixAxisDriveOptions{});
  if (!params.is_object()) {
    throw ConfigError(where + ": expected the slave's settings as an object, found " +
                      std::string(params.type_name()));
  }
  const auto drive = params.find("drive");
  const SixAxisDriveOptions options = drive == params.end()
                                          ? SixAxisDriveOptions{}
                                          : ParseSixAxisDriveOptions(*drive, where + ".drive");
  // The constructor may throw TraceFileError; it is turned into a ConfigError carrying the JSON
  // path of the trace file option.
  try {
    return std::make_unique<SimulatedSixAxisDrive>(options);
  } catch (const TraceFileError& error) {
    // where already names the configuration file.
    throw ConfigError(where + ".drive.trace.file: " + error.what());
  }
}

}  // namespace zsim
