/*
 * Turns a configuration into a running network and takes it down again, with one mutex guarding
 * which network and bus thread are current. Load publishes the network only after it has been
 * built, so a bad configuration leaves nothing open. Unload takes both out under the mutex and
 * stops them outside it, so other calls need not wait for the thread to end.
 */
#include "sim/model/bus/controller.h"

#include <exception>

#include "sim/model/bus/sdk_error_codes.h"
#include "sim/model/bus/topology.h"
#include "sim/model/configuration/config_error.h"

namespace zsim {

Controller::~Controller() {
  Unload();
}

LoadOutcome Controller::Load(const std::string& config_path) {
  std::lock_guard lock(mutex_);
  if (network_) return {};
  last_config_error_.clear();
  SimConfig config;
  std::unique_ptr<Network> network;
  try {
    config = config_path.empty() ? ParseConfigText(DefaultConfigText(), "built-in configuration")
                                 : LoadConfigFile(config_path);
    // A configured load fault ends the load before a network is built. The text stays empty
    // because the configuration itself was read without complaint.
    if (config.faults.load_device_error) return {*config.faults.load_device_error, {}};
    network = BuildNetwork(config);
  } catch (const ConfigError& error) {
    last_config_error_ = error.what();
    return {sdk_error::kBadConfiguration, last_config_error_};
  } catch (const std::exception& error) {
    // A device that fails on its options in some other way: still a bad file, never a crash.
    last_config_error_ =
        (config_path.empty() ? std::string("built-in configuration") : config_path) + ": " +
        error.what();
    return {sdk_error::kBadConfiguration, last_config_error_};
  }
  network->SetWaitHook(wait_hook_);
  network_ = std::move(network);
  if (config.mode == BusMode::kRealtime) bus_thread_ = std::make_unique<BusThread>(*network_);
  return {};
}

void Controller::Unload() {
  std::shared_ptr<Network> network;
  std::unique_ptr<BusThread> bus_thread;
  {
    std::lock_guard lock(mutex_);
    network = std::move(network_);
    bus_thread = std::move(bus_thread_);
  }
  // Closing first makes blocked callers give up. The local pointer keeps the network alive until
  // the thread that steps it is gone.
  if (network) network->Close();
  bus_thread.reset();
}

std::shared_ptr<Network> Controller::network() const {
  std::lock_guard lock(mutex_);
  return network_;
}

void Controller::SetWaitHook(WaitHook hook) {
  std::lock_guard lock(mutex_);
  wait_hook_ = hook;
  if (network_) network_->SetWaitHook(hook);
}

}  // namespace zsim
