/*
 * Turns JSON into simulated networks, or into the complaint that stops one from being built.
 */
#include "network_fixture.h"

#include "sim/model/bus/topology.h"
#include "sim/model/configuration/config_error.h"

namespace simtest {

nlohmann::json DefaultTopology() {
  return nlohmann::json::parse(zsim::DefaultConfigText());
}

std::unique_ptr<zsim::Network> MakeNetwork(nlohmann::json config, bool stepped) {
  // Replaces a mode the configuration already holds.
  if (stepped) config["mode"] = "stepped";
  return zsim::BuildNetwork(zsim::ParseConfig(std::move(config), "test.json"));
}

std::string ComplaintAbout(const std::string& text) {
  try {
    zsim::BuildNetwork(zsim::ParseConfigText(text, "test.json"));
  } catch (const zsim::ConfigError& error) {
    return error.what();
  }
  return "";
}

}  // namespace simtest
