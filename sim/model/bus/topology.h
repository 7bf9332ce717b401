// Builds the network that a configuration describes: one device per slave, station addresses
// from 0x1001 upward in topology order.
#pragma once

#include <memory>

#include "sim/model/bus/network.h"
#include "sim/model/configuration/sim_config.h"

namespace zsim {

// Throws ConfigError when a device rejects its options.
std::unique_ptr<SlaveDevice> MakeDevice(const SlaveConfig& slave);
std::unique_ptr<Network> BuildNetwork(const SimConfig& config);

}  // namespace zsim
