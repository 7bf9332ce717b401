// The simulated controller as the SDK library presents it: a device that is loaded from a
// configuration and unloaded again, with the network that runs while it is loaded (and, in
// real-time mode, the thread that runs its cycles).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "sim/model/bus/bus_thread.h"
#include "sim/model/bus/network.h"

namespace zsim {

struct LoadOutcome {
  int32_t error = 0;         // 0: the device is open
  std::string config_error;  // the complaint about a bad configuration, else empty
};

class Controller {
 public:
  Controller() = default;
  ~Controller();
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  // Reads the configuration file (the built-in default when config_path is empty) and opens the
  // device. Loading while loaded keeps the open device and succeeds.
  LoadOutcome Load(const std::string& config_path);
  // Closes the device: blocked callers fail, the bus thread stops.
  void Unload();

  // The open network, or null. Callers keep it alive while they use it.
  std::shared_ptr<Network> network() const;
  void SetWaitHook(WaitHook hook);
  // Valid until the next Load.
  const char* last_config_error() const { return last_config_error_.c_str(); }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<Network> network_;
  std::unique_ptr<BusThread> bus_thread_;
  WaitHook wait_hook_ = nullptr;
  std::string last_config_error_;
};

}  // namespace zsim
