// The columns watch shows beside the panel's fields: the drive's error code (0x603F, by SDO) and
// the mode of operation it shows (0x6061, from the process image).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/drive_io/axis_ref.h"
#include "drive/six_axis_drive.h"

namespace vexo_cli {

struct WatchExtras {
  std::optional<uint16_t> error_code;
  std::optional<int8_t> mode_display;
  std::vector<std::string> failures;
};

// Nothing for an SDK axis.
WatchExtras ReadWatchExtras(const SixAxisDrive& drive, const AxisRef& axis);

// ",0x0000,1" (empty fields for what is not known). The code's words are in the JSON only: the CSV
// keeps its columns, and the words follow from the code.
std::string WatchExtrasCsv(const WatchExtras& extras);
void AddWatchExtras(const WatchExtras& extras, nlohmann::ordered_json& json);

}  // namespace vexo_cli
