// Builds a simulated network from a JSON configuration, in stepped mode, for tests that drive the
// model directly: nothing runs a cycle unless the test (or a blocking call) steps the bus.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/model/bus/network.h"
#include "sim/model/configuration/sim_config.h"

namespace simtest {

// The built-in default configuration, as JSON.
nlohmann::json DefaultTopology();

// Forces stepped mode unless mode is given; throws ConfigError like a load would.
std::unique_ptr<zsim::Network> MakeNetwork(nlohmann::json config, bool stepped = true);

// What loading this text as "test.json" complains about ("" when it loads).
std::string ComplaintAbout(const std::string& text);

// Slave index of the default topology.
inline constexpr int kIoSlave = 0;
inline constexpr int kServoSlave = 1;
inline constexpr int kDriveSlave = 3;

inline uint16_t StationOf(int slave) {
  return static_cast<uint16_t>(zsim::Network::kFirstStationAddress + slave);
}

}  // namespace simtest
