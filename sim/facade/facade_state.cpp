/*
 * Holds the process-wide state behind the C entry points: the controller, the call counters and
 * the host's error display. Counters and display are atomics, so callers on several threads need
 * no lock for them.
 */
#include "sim/facade/facade_state.h"

#include <array>
#include <atomic>
#include <cstring>

#include "sim/facade/system_message_box.h"

namespace zsim::facade {
namespace {

// Keeps EntryPoint's order, since CountCall indexes by enumerator and CallCount by position here;
// a missing name would leave a null that strcmp cannot take.
constexpr std::array<const char*, static_cast<std::size_t>(EntryPoint::kCount)> kNames = {
    "ecGn_LoadDevice",        "ecGn_UnloadDevices",     "ecNet_SetAlState",
    "ecNet_ScanSlaves",       "ecSlv_GetProdInfo_A",    "ecSlv_SlvIdx2PhysAddr",
    "ecSlv_GetAlState_A",     "ecSlv_ReadCoeSdo",       "ecSlv_WriteCoeSdo",
    "ecSlv_InPDO_GetBufPtr",  "ecSlv_OutPDO_GetBufPtr", "ecmGn_GetAxisList",
    "ecmGn_AxisToSlaveIndex", "ecmSxCtl_SetSvon",       "ecUtl_ShowError_A",
};

std::array<std::atomic<uint32_t>, kNames.size()> g_calls{};

std::atomic<zsim_ErrorDisplayFn> g_error_display{nullptr};

}  // namespace

Controller& TheController() {
  static Controller controller;
  return controller;
}

void CountCall(EntryPoint entry_point) {
  g_calls[static_cast<std::size_t>(entry_point)].fetch_add(1, std::memory_order_relaxed);
}

// A null or unknown name also gives 0, so a misspelt name looks like an entry point that was never
// called.
uint32_t CallCount(const char* name) {
  if (name == nullptr) return 0;
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (std::strcmp(kNames[i], name) == 0) return g_calls[i].load(std::memory_order_relaxed);
  }
  return 0;
}

void ResetCallCounts() {
  for (auto& count : g_calls) count.store(0, std::memory_order_relaxed);
}

void SetErrorDisplay(zsim_ErrorDisplayFn display) {
  g_error_display.store(display, std::memory_order_release);
}

void ShowMessage(void* owner, const char* text, const char* caption, unsigned type) {
  // Loaded once, so a display removed meanwhile by another thread cannot turn this into a call
  // through null. The acquire pairs with the release in SetErrorDisplay.
  if (const zsim_ErrorDisplayFn display = g_error_display.load(std::memory_order_acquire)) {
    display(owner, text, caption, type);
    return;
  }
  ShowSystemMessage(owner, text, caption, type);
}

}  // namespace zsim::facade
