// What the library's C entry points share: the one simulated controller of the process and the
// count of calls per SDK entry point (tests check what the program called, and what not).
#pragma once

#include <cstdint>

#include "sim/model/controller.h"

#define ZSIM_EXPORT extern "C" __attribute__((visibility("default")))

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

// Shows a box through the host process's MessageBoxA, found at call time; standard error when the
// process has none.
void ShowMessage(void* owner, const char* text, const char* caption, unsigned type);

}  // namespace zsim::facade
