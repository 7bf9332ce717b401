#include "sim/facade/facade_state.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace zsim::facade {
namespace {

constexpr std::array<const char*, static_cast<std::size_t>(EntryPoint::kCount)> kNames = {
    "ecGn_LoadDevice",        "ecGn_UnloadDevices",     "ecNet_SetAlState",
    "ecNet_ScanSlaves",       "ecSlv_GetProdInfo_A",    "ecSlv_SlvIdx2PhysAddr",
    "ecSlv_GetAlState_A",     "ecSlv_ReadCoeSdo",       "ecSlv_WriteCoeSdo",
    "ecSlv_InPDO_GetBufPtr",  "ecSlv_OutPDO_GetBufPtr", "ecmGn_GetAxisList",
    "ecmGn_AxisToSlaveIndex", "ecmSxCtl_SetSvon",       "ecUtl_ShowError_A",
};

std::array<std::atomic<uint32_t>, kNames.size()> g_calls{};

#ifdef _WIN32
using MessageBoxFunction = int(WINAPI*)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The host's own box when its executable exports one as MessageBoxA, else the system's.
MessageBoxFunction FindMessageBox() {
  const HMODULE host = GetModuleHandleW(nullptr);
  const FARPROC exported = host != nullptr ? GetProcAddress(host, "MessageBoxA") : nullptr;
  // Through void (*)(), the type that converts to any function type without a warning.
  if (exported != nullptr) {
    return reinterpret_cast<MessageBoxFunction>(reinterpret_cast<void (*)()>(exported));
  }
  return &::MessageBoxA;
}
#else
using MessageBoxFunction = int (*)(void* owner, const char* text, const char* caption,
                                   unsigned type);

MessageBoxFunction FindMessageBox() {
  // POSIX guarantees that a data pointer from dlsym converts to a function pointer.
  return reinterpret_cast<MessageBoxFunction>(dlsym(RTLD_DEFAULT, "MessageBoxA"));
}
#endif

}  // namespace

Controller& TheController() {
  static Controller controller;
  return controller;
}

void CountCall(EntryPoint entry_point) {
  g_calls[static_cast<std::size_t>(entry_point)].fetch_add(1, std::memory_order_relaxed);
}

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

void ShowMessage(void* owner, const char* text, const char* caption, unsigned type) {
  const MessageBoxFunction message_box = FindMessageBox();
  if (message_box != nullptr) {
#ifdef _WIN32
    message_box(static_cast<HWND>(owner), text, caption, type);
#else
    message_box(owner, text, caption, type);
#endif
  } else {
    std::fprintf(stderr, "[%s] %s\n", caption, text);
    std::fflush(stderr);
  }
}

}  // namespace zsim::facade
