// The controller SDK as the program sees it: one slot per entry point, named like the entry point,
// filled by the loader from the library and callable like the function. A call through an empty
// slot never calls null: it returns the entry point's failure value and, where the call has an
// error word, stores ErrSdkEntryMissing there.
#pragma once

#include <cstdint>
#include <tuple>
#include <utility>

#include "sdk/sdk_callconv.h"
#include "sdk/stack_safe_call.h"

namespace sdk {

// Stored in a caller's error word when the entry point it called is not available (no library
// loaded, or the library lacks the name).
inline constexpr int32_t ErrSdkEntryMissing = -700900;

// What every slot has in common: the raw address that the loader stores.
class SlotBase {
 public:
  using RawFunction = void (*)();
  constexpr SlotBase() = default;
  SlotBase(const SlotBase&) = delete;
  SlotBase& operator=(const SlotBase&) = delete;

  void Assign(RawFunction function) { raw_ = function; }
  RawFunction Raw() const { return raw_; }
  explicit operator bool() const { return raw_ != nullptr; }

 protected:
  RawFunction raw_ = nullptr;
};

// An entry point that the program resolves but never calls.
class UntypedSlot : public SlotBase {};

// Where a typed call keeps its error word; kNoErrorWord when it has none.
inline constexpr int kNoErrorWord = -1;

// A slot's function type carries the convention of sdk_callconv.h. On 32-bit Windows calls through
// the slots restore the stack themselves (stack_safe_call.h), so a library built the other way is
// still called safely.
template <typename Signature, auto FailureValue, int ErrorArgument>
class Slot;

template <typename R, typename... Args, auto FailureValue, int ErrorArgument>
class Slot<R(Args...), FailureValue, ErrorArgument> : public SlotBase {
 public:
  using Function = R(VEXO_SDK_CALL*)(Args...);

  Slot& operator=(Function function) {
    raw_ = reinterpret_cast<RawFunction>(function);
    return *this;
  }
  Slot& operator=(std::nullptr_t) {
    raw_ = nullptr;
    return *this;
  }

  R operator()(Args... args) const {
#ifdef VEXO_SDK_STACK_SAFE_CALLS
    if (raw_ != nullptr) return detail::CallRestoringStack<R>(raw_, args...);
#else
    if (raw_ != nullptr) return reinterpret_cast<Function>(raw_)(args...);
#endif
    if constexpr (ErrorArgument != kNoErrorWord) {
      int32_t* error = std::get<ErrorArgument>(std::tie(args...));
      if (error != nullptr) *error = ErrSdkEntryMissing;
    }
    if constexpr (!std::is_void_v<R>) return static_cast<R>(FailureValue);
  }
};

// The SDK's printf-style error display. Empty, it formats the text itself and shows it in the
// program's own box, so that no failure goes unseen when the library is missing. Variadic, so
// __cdecl on every system whatever VEXO_SDK_CALL is.
class ShowErrorSlot : public SlotBase {
 public:
  using Function = void(VEXO_SDK_VARIADIC_CALL*)(void* owner, const char* format, ...);

  ShowErrorSlot& operator=(Function function) {
    raw_ = reinterpret_cast<RawFunction>(function);
    return *this;
  }
  ShowErrorSlot& operator=(std::nullptr_t) {
    raw_ = nullptr;
    return *this;
  }

  template <typename... Values>
  void operator()(void* owner, const char* format, Values... values) const {
    if (raw_ != nullptr) {
      reinterpret_cast<Function>(raw_)(owner, format, values...);
    } else {
      ShowWithoutLibrary(owner, format, static_cast<int32_t>(values)...);
    }
  }

 private:
  static void ShowWithoutLibrary(void* owner, const char* format, ...);
};

}  // namespace sdk

// Failure values of the typed entry points.
inline constexpr int32_t kSdkNoSlaveIndex = -1;
inline constexpr int32_t kSdkNoPhysicalAddress = 0xFFFF;

// The 15 entry points that the program calls (VEXO_SDK_CALLED in sdk_entry_points.inc). net is
// always 0; err may be null where the caller passes 0 and is written only on failure.
inline sdk::Slot<uint8_t(int32_t* err), 0, 0> ecGn_LoadDevice;
inline sdk::Slot<int32_t(int32_t), 0, sdk::kNoErrorWord> ecGn_UnloadDevices;
inline sdk::Slot<int32_t(int32_t net, int32_t state, int32_t* err), 0, 2> ecNet_SetAlState;
inline sdk::Slot<int32_t(int32_t net, int32_t* err), 0, 1> ecNet_ScanSlaves;
inline sdk::Slot<int32_t(int32_t net, int32_t slave, void* record16, int32_t* err), 0, 3>
    ecSlv_GetProdInfo_A;
inline sdk::Slot<int32_t(int32_t net, uint16_t slave, int32_t* err), kSdkNoPhysicalAddress, 2>
    ecSlv_SlvIdx2PhysAddr;
inline sdk::Slot<int32_t(int32_t net, int32_t slave, int32_t* err), 0, 2> ecSlv_GetAlState_A;
inline sdk::Slot<int32_t(int32_t net, uint16_t phys, uint16_t index, uint8_t sub, int32_t flags,
                         int32_t size, void* data, int32_t* err),
                 0, 7>
    ecSlv_ReadCoeSdo;
inline sdk::Slot<int32_t(int32_t net, uint16_t phys, uint16_t index, uint8_t sub, int32_t flags,
                         int32_t size, const void* data, int32_t* err),
                 0, 7>
    ecSlv_WriteCoeSdo;
inline sdk::Slot<uint8_t*(int32_t net, uint16_t phys, int32_t, int32_t), nullptr, sdk::kNoErrorWord>
    ecSlv_InPDO_GetBufPtr;
inline sdk::Slot<uint8_t*(int32_t net, uint16_t phys, int32_t, int32_t), nullptr, sdk::kNoErrorWord>
    ecSlv_OutPDO_GetBufPtr;
inline sdk::Slot<int32_t(int32_t net, uint8_t* list, int32_t capacity, int32_t* err), 0, 3>
    ecmGn_GetAxisList;
inline sdk::Slot<int32_t(int32_t net, int32_t axis, int32_t* err), kSdkNoSlaveIndex, 2>
    ecmGn_AxisToSlaveIndex;
inline sdk::Slot<int32_t(int32_t net, int32_t axis, int32_t on, int32_t* err), 0, 3>
    ecmSxCtl_SetSvon;
inline sdk::ShowErrorSlot ecUtl_ShowError_A;
