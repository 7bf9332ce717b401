// The bring-up both programs share: the library loaded, the device opened, Operational asked for
// on network 0, in that order. What a failure looks like is the caller's: the panel shows boxes,
// vexo-drive writes to its error stream; a reporter says it.
#pragma once

#include <cstdint>
#include <functional>

namespace sdk {

class BringUpReporter {
 public:
  virtual ~BringUpReporter() = default;
  virtual void LibraryNotLoaded() = 0;
  // Before the device is opened: the library's host settings can be made here.
  virtual void LibraryLoaded() {}
  virtual void DeviceNotLoaded(int32_t error_code) = 0;
  // The device stays open: the slaves are then met where they are.
  virtual void OperationalRefused(int32_t error_code) = 0;
};

enum class BringUpEnd { kLibraryNotLoaded, kDeviceNotLoaded, kDeviceOpen };

// Stops at the first step that fails and leaves what it did in place (a loaded library stays
// loaded): closing is the caller's, as the panel keeps its library until CloseNetwork.
BringUpEnd BringUpNetwork(const std::function<bool()>& load_library, BringUpReporter& reporter);

}  // namespace sdk
