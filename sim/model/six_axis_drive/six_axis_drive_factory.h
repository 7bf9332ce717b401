// Builds the simulated six-axis CiA 402 drive from its slave object in the configuration.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "sim/model/bus/slave_device.h"

namespace zsim {

// params: the slave's JSON object (may be {}); where: location text for error messages, such as
// "config.json: slaves[3]". The drive reads only the member "drive" of params (its own options, all
// optional); every other member belongs to the network and is left alone. Throws ConfigError naming
// the JSON path and what is wrong with it.
std::unique_ptr<SlaveDevice> MakeSixAxisDrive(const nlohmann::json& params,
                                              const std::string& where);

}  // namespace zsim
