// The exports for hosts and tests declared in zsim_host.h.
#include "sim/facade/zsim_host.h"

#include "sim/facade/facade_state.h"
#include "sim/model/configuration/sim_config.h"

using zsim::facade::TheController;

ZSIM_EXPORT void zsim_SetWaitHook(zsim_WaitHookFn hook) {
  TheController().SetWaitHook(hook);
}

ZSIM_EXPORT uint32_t zsim_Step(uint32_t cycles) {
  // The local shared_ptr keeps the network alive through the call, even if another thread unloads
  // the device.
  auto network = TheController().network();
  // Real-time mode is refused because the bus thread is already stepping the same network.
  if (!network || network->timing().mode != zsim::BusMode::kStepped) return 0;
  return network->Step(cycles);
}

ZSIM_EXPORT uint64_t zsim_CycleCount(void) {
  auto network = TheController().network();
  return network ? network->CycleCount() : 0;
}

// The local reference ends on return, so the pointer does not keep the network alive; a caller
// must fetch it anew after a reload.
ZSIM_EXPORT const uint32_t* zsim_InputImageWrites(uint16_t station_address) {
  auto network = TheController().network();
  return network ? network->InputBufferWrites(station_address) : nullptr;
}

ZSIM_EXPORT uint32_t zsim_CycleMicros(void) {
  auto network = TheController().network();
  return network ? network->timing().cycle_micros : 0;
}

// No device gives 0, just as real-time mode does; zsim_CycleMicros tells the two apart, being 0
// only without a device.
ZSIM_EXPORT int32_t zsim_IsStepped(void) {
  auto network = TheController().network();
  return network && network->timing().mode == zsim::BusMode::kStepped ? 1 : 0;
}

ZSIM_EXPORT const char* zsim_LastConfigError(void) {
  return TheController().last_config_error();
}

ZSIM_EXPORT const char* zsim_DefaultConfig(void) {
  return zsim::DefaultConfigText();
}

ZSIM_EXPORT uint32_t zsim_CallCount(const char* entry_point) {
  return zsim::facade::CallCount(entry_point);
}

ZSIM_EXPORT void zsim_ResetCallCounts(void) {
  zsim::facade::ResetCallCounts();
}

ZSIM_EXPORT void zsim_SetErrorDisplay(zsim_ErrorDisplayFn display) {
  zsim::facade::SetErrorDisplay(display);
}
