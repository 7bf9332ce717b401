// Feeds arbitrary bytes to the simulated controller as its configuration file and, when they are
// accepted, runs what the program would do with the network: bring it to Op, run a few cycles,
// one SDO read and write, and a servo on and off.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/model/bus/network.h"
#include "sim/model/bus/topology.h"
#include "sim/model/configuration/config_error.h"
#include "sim/model/configuration/sim_config.h"

namespace {

// Keeps one input's run short: a fuzzer that asks for ten-minute time-outs learns nothing more
// from waiting them out.
void BoundTheWaits(zsim::SimConfig& config) {
  config.mode = zsim::BusMode::kStepped;  // no thread; the calls step the bus themselves
  if (config.al_timeout_ms > 20) config.al_timeout_ms = 20;
  if (config.sdo_timeout_ms > 20) config.sdo_timeout_ms = 20;
  for (zsim::SlaveConfig& slave : config.slaves) {
    // A trace file named by the input would be written wherever the input says.
    if (!slave.params.is_object()) continue;
    auto drive = slave.params.find("drive");
    if (drive == slave.params.end() || !drive->is_object()) continue;
    auto trace = drive->find("trace");
    if (trace != drive->end() && trace->is_object() && trace->contains("file") &&
        (*trace)["file"].is_string()) {
      (*trace)["file"] = "/dev/null";
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  zsim::SimConfig config;
  try {
    config = zsim::ParseConfigText(text, "fuzz.json");
  } catch (const zsim::ConfigError&) {
    return 0;
  }
  BoundTheWaits(config);
  std::unique_ptr<zsim::Network> network;
  try {
    network = zsim::BuildNetwork(config);
  } catch (const zsim::ConfigError&) {
    return 0;
  }
  network->RequestAlState(8);
  network->Step(5);
  if (network->SlaveCount() > 0) {
    const auto station =
        static_cast<uint16_t>(zsim::Network::kFirstStationAddress + network->SlaveCount() - 1);
    uint8_t value[4] = {};
    network->ReadSdo(station, 0x1018, 1, value);
    network->WriteSdo(station, 0x6081, 0, value);
    if (uint8_t* outputs = network->OutputBuffer(station)) outputs[0] = data[0];
  }
  const std::vector<uint8_t> axes = network->AxisList();
  if (!axes.empty()) {
    network->SetServo(axes.front(), true);
    network->SetServo(axes.front(), false);
  }
  network->Step(2);
  network->Close();
  return 0;
}
