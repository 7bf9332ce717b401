/*
 * Runs the start sequence in order, marking a phase after each step and passing failures to the
 * reporter.
 */
#include "sdk/network_bring_up.h"

#include "platform/trace/start_phase.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_network.h"

namespace sdk {

BringUpEnd BringUpNetwork(const std::function<bool()>& load_library, BringUpReporter& reporter) {
  const bool loaded = load_library();
  platform::MarkStartPhase("library loaded");
  if (!loaded) {
    reporter.LibraryNotLoaded();
    return BringUpEnd::kLibraryNotLoaded;
  }
  reporter.LibraryLoaded();
  int32_t error_code = 0;
  // An empty slot returns 0 and stores -700900 in error_code, so a missing entry point ends as
  // kDeviceNotLoaded.
  const uint8_t device = ecGn_LoadDevice(&error_code);
  platform::MarkStartPhase("device loaded");
  if (device == 0) {
    reporter.DeviceNotLoaded(error_code);
    return BringUpEnd::kDeviceNotLoaded;
  }
  const int32_t operational = ecNet_SetAlState(kNetwork, kAlStateOperational, &error_code);
  platform::MarkStartPhase("network operational");
  // A refusal leaves the result unchanged, as the device is open either way.
  if (operational == 0) reporter.OperationalRefused(error_code);
  return BringUpEnd::kDeviceOpen;
}

}  // namespace sdk
