// The options of the simulated six-axis drive, read from the "drive" member of its slave object
// in the simulator's configuration. Every option is optional; the defaults give a drive a newcomer
// can move with.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "sim/model/six_axis_drive/drive_axis.h"

namespace zsim {

struct InjectedFault {
  int axis = 1;          // 1-6
  uint64_t cycle = 0;    // bus cycle at which the fault appears
  uint16_t code = 0;     // 0x603F error code
  bool warning = false;  // a warning (status bit 7) rather than a fault
};

struct TraceOptions {
  std::string file;
  std::vector<int> axes;  // 1-6, in the order given
};

struct SixAxisDriveOptions {
  DriveProfile profile = DriveProfile::kZs6;
  bool strict_enable = false;
  std::array<bool, 6> stuck = {};
  bool halt_resumes_move = false;
  uint16_t digital_inputs = 0;  // inputs 12-15 that are on, as bits of the input word
  uint32_t following_window = 100000;
  double servo_lag_ms = 2.0;
  double position_noise = 0;
  int home_offset_sign = 1;
  std::array<AxisSwitches, 6> switches = {};
  std::vector<InjectedFault> faults;  // sorted by cycle
  std::optional<TraceOptions> trace;
};

// drive: the "drive" member (null or absent means all defaults); path: its location for messages,
// such as "sim.json: slaves[3].drive". Throws ConfigError naming the path of the bad value.
SixAxisDriveOptions ParseSixAxisDriveOptions(const nlohmann::json& drive, const std::string& path);

}  // namespace zsim
