// The simulated controller's configuration: bus timing, the slaves on the bus with their faults,
// the axes of the SDK's motion layer and the network-level faults. Read from JSON; the format is
// described in README.md, "Configuring the simulated controller".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/model/bus/slave_device.h"

namespace zsim {

enum class BusMode { kRealtime, kStepped };
enum class SlaveType { kIo, kServo, kSixAxisDrive };
enum class SdoDirection { kRead, kWrite, kBoth };
inline constexpr int kAnySubIndex = -1;

struct SdoFault {
  uint16_t index = 0;
  int sub = kAnySubIndex;
  SdoDirection direction = SdoDirection::kBoth;
  uint32_t abort_code = 0;  // unused for a time-out
};

struct SlaveFaults {
  std::optional<AlState> max_state;  // the slave never goes above this state
  bool error_flag = false;           // the AL status always shows the error bit
  bool no_input_buffer = false;
  bool no_output_buffer = false;
  std::optional<uint64_t> drop_out_after_cycles;
  std::optional<uint64_t> outputs_lost_after_cycles;  // the master's outputs stop reaching it
  std::vector<SdoFault> sdo_aborts;
  std::vector<SdoFault> sdo_timeouts;
};

struct IdentityOverride {
  std::optional<uint32_t> vendor_id;
  std::optional<uint32_t> product_code;
  std::optional<uint32_t> revision;
  std::optional<uint32_t> serial;
};

struct SlaveConfig {
  SlaveType type = SlaveType::kIo;
  IdentityOverride identity;
  SlaveFaults faults;
  nlohmann::json params;  // the slave's whole object, moved out of the file's tree; each device
                          // reads its own members
  std::string where;      // "<file>: slaves[<n>]", for the device's complaints
};

inline constexpr int kNoSlave = -1;

struct AxisConfig {
  uint8_t axis = 0;
  int slave = kNoSlave;
};

struct NetworkFaults {
  std::optional<int32_t> load_device_error;
  std::optional<int32_t> op_refused_error;
  std::optional<int32_t> scan_count;
};

struct SimConfig {
  BusMode mode = BusMode::kRealtime;
  uint32_t cycle_micros = 1000;
  uint32_t sdo_latency_cycles = 3;
  uint32_t sdo_timeout_ms = 1000;
  uint32_t al_timeout_ms = 2000;
  std::vector<SlaveConfig> slaves;
  std::vector<AxisConfig> axes;
  NetworkFaults faults;
};

// The configuration used when none is named, as JSON text.
const char* DefaultConfigText();

// Each throws ConfigError with a text that names the source, the position or JSON path, and what
// is wrong. ParseConfig takes the tree by value so that the slaves' objects move out of it.
SimConfig ParseConfig(nlohmann::json root, const std::string& source);
SimConfig ParseConfigText(const std::string& text, const std::string& source);
SimConfig LoadConfigFile(const std::string& path);

}  // namespace zsim
