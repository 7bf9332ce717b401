// What the library's C entry points share: the one simulated controller of the process and the
// count of calls per SDK entry point (tests check what the program called, and what not).
#pragma once

#include <cstdint>

#include "sdk/sdk_callconv.h"
#include "sim/facade/zsim_host.h"
#include "sim/model/bus/controller.h"

// ZSIM_EXPORT marks what the library exports; ZSIM_SDK_EXPORT the SDK's entry points, in the SDK's
// calling convention (sdk/sdk_callconv.h). The variadic ecUtl_ShowError_A and the host functions
// are __cdecl whatever the setting. ZSIM_EXPORT is one per system (facade_export_system.h).
#include "facade_export_system.h"
#define ZSIM_SDK_EXPORT ZSIM_EXPORT VEXO_SDK_CALL

namespace zsim::facade {

enum class EntryPoint {
  kLoadDevice,
  kUnloadDevices,
  kSetAlState,
  kScanSlaves,
  kGetProdInfo,
  kSlvIdx2PhysAddr,
  kGetAlState,
  kReadCoeSdo,
  kWriteCoeSdo,
  kInPdoGetBufPtr,
  kOutPdoGetBufPtr,
  kGetAxisList,
  kAxisToSlaveIndex,
  kSetSvon,
  kShowError,
  kCount,
};

Controller& TheController();

void CountCall(EntryPoint entry_point);
uint32_t CallCount(const char* name);
void ResetCallCounts();

// Shows a box through the host's error display when it set one (zsim_SetErrorDisplay); else on
// Windows through user32's MessageBoxA, as a controller's library does, and elsewhere through the
// host process's MessageBoxA, found at call time, or on standard error when the process has none.
void ShowMessage(void* owner, const char* text, const char* caption, unsigned type);
void SetErrorDisplay(zsim_ErrorDisplayFn display);

}  // namespace zsim::facade
