// A controller library in the manner of a vendor's, for the end-to-end test of the Windows program:
// it lies beside the program as ZerkaEcatSdk.DLL and forwards every SDK entry point that the
// simulated library provides to that library, loaded under another name from beside this one,
// except the error display: ecUtl_ShowError_A formats the text and shows it through user32's
// MessageBoxA with the owner it was given, as a library built against user32 does. Nothing of the
// program or of the simulated library is compiled in; the program cannot tell it from a vendor's.
#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "sdk/sdk_callconv.h"

// Exported by the SDK's calling convention, as the simulated library is; the variadic
// ecUtl_ShowError_A is __cdecl whatever it is.
#define VENDOR_API extern "C" __declspec(dllexport) VEXO_SDK_CALL

namespace {

constexpr const wchar_t* kForwardedLibrary = L"ZerkaEcatSdk-simulated.DLL";

HMODULE g_self = nullptr;

// The library this one forwards to, loaded by full path from this library's own directory.
HMODULE Forwarded() {
  static HMODULE library = [] {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(g_self, path, MAX_PATH);
    std::wstring directory(path);
    directory.resize(directory.find_last_of(L"\\/") + 1);
    HMODULE loaded = LoadLibraryW((directory + kForwardedLibrary).c_str());
    if (loaded == nullptr) {
      std::fprintf(stderr, "vendor-like SDK: %ls is missing beside it\n", kForwardedLibrary);
    }
    return loaded;
  }();
  return library;
}

// The forwarded entry point of this name; null (and a line on standard error) when it lacks it.
template <typename Function>
Function Resolve(const char* name) {
  HMODULE library = Forwarded();
  FARPROC found = library != nullptr ? GetProcAddress(library, name) : nullptr;
  if (found == nullptr) std::fprintf(stderr, "vendor-like SDK: no %s to forward to\n", name);
  // Through void (*)(), which converts to any function type without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) g_self = instance;
  return TRUE;
}

// Each entry point resolves its target once and calls it with its own arguments; a missing target
// fails as an SDK call does, with the failure value.
#define FORWARD(result, failure, name, params, args)                       \
  VENDOR_API result name params {                                          \
    using Function = result(VEXO_SDK_CALL*) params;                        \
    static const Function target = Resolve<Function>(#name);               \
    return target != nullptr ? target args : static_cast<result>(failure); \
  }

FORWARD(uint8_t, 0, ecGn_LoadDevice, (int32_t * err), (err))
FORWARD(int32_t, 0, ecGn_UnloadDevices, (int32_t net), (net))
FORWARD(int32_t, 0, ecNet_SetAlState, (int32_t net, int32_t state, int32_t* err), (net, state, err))
FORWARD(int32_t, 0, ecNet_ScanSlaves, (int32_t net, int32_t* err), (net, err))
FORWARD(int32_t, 0, ecSlv_GetProdInfo_A, (int32_t net, int32_t slave, void* record, int32_t* err),
        (net, slave, record, err))
FORWARD(int32_t, 0xFFFF, ecSlv_SlvIdx2PhysAddr, (int32_t net, uint16_t slave, int32_t* err),
        (net, slave, err))
FORWARD(int32_t, 0, ecSlv_GetAlState_A, (int32_t net, int32_t slave, int32_t* err),
        (net, slave, err))
FORWARD(int32_t, 0, ecSlv_ReadCoeSdo,
        (int32_t net, uint16_t phys, uint16_t index, uint8_t sub, int32_t flags, int32_t size,
         void* data, int32_t* err),
        (net, phys, index, sub, flags, size, data, err))
FORWARD(int32_t, 0, ecSlv_WriteCoeSdo,
        (int32_t net, uint16_t phys, uint16_t index, uint8_t sub, int32_t flags, int32_t size,
         const void* data, int32_t* err),
        (net, phys, index, sub, flags, size, data, err))
FORWARD(uint8_t*, nullptr, ecSlv_InPDO_GetBufPtr,
        (int32_t net, uint16_t phys, int32_t a, int32_t b), (net, phys, a, b))
FORWARD(uint8_t*, nullptr, ecSlv_OutPDO_GetBufPtr,
        (int32_t net, uint16_t phys, int32_t a, int32_t b), (net, phys, a, b))
FORWARD(int32_t, 0, ecmGn_GetAxisList, (int32_t net, uint8_t* list, int32_t capacity, int32_t* err),
        (net, list, capacity, err))
FORWARD(int32_t, -1, ecmGn_AxisToSlaveIndex, (int32_t net, int32_t axis, int32_t* err),
        (net, axis, err))
FORWARD(int32_t, 0, ecmSxCtl_SetSvon, (int32_t net, int32_t axis, int32_t on, int32_t* err),
        (net, axis, on, err))

// The error display of a library built against user32: the system's box, owned by the window the
// caller names, modal to it. A line on standard error says what it was handed, for the test's log.
extern "C" __declspec(dllexport) void __cdecl ecUtl_ShowError_A(void* owner, const char* format,
                                                                ...) {
  char text[1024] = {};
  va_list values;
  va_start(values, format);
  std::vsnprintf(text, sizeof(text), format != nullptr ? format : "", values);
  va_end(values);
  HWND window = static_cast<HWND>(owner);
  std::fprintf(stderr, "vendor-like SDK: box \"%s\", owner %p (a window: %s)\n", text, owner,
               IsWindow(window) ? "yes" : "no");
  std::fflush(stderr);
  MessageBoxA(window, text, "Error", MB_OK | MB_ICONERROR);
}
