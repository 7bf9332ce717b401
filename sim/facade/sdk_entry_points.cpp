// The SDK entry points that the program calls, over the simulated controller. Each writes the
// caller's error word only on failure and never clears it.
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sim/facade/device_log.h"
#include "sim/facade/facade_state.h"
#include "sim/model/bus/sdk_error_codes.h"

using zsim::Network;
using zsim::facade::CountCall;
using zsim::facade::EntryPoint;
using zsim::facade::TheController;
namespace sdk_error = zsim::sdk_error;

namespace {

constexpr int32_t kNoSlaveIndex = -1;
// Positive 65535 in the 32-bit result, so a caller must compare with this value and not test for a
// negative one.
constexpr int32_t kNoPhysicalAddress = 0xFFFF;
constexpr unsigned kOkWithErrorIcon = 0x10;  // MB_OK | MB_ICONERROR

// A null error word is allowed and the code is then lost. Since success leaves the word alone, a
// caller that wants to tell a genuine 0 result from a failure must zero it before the call.
void Fail(int32_t* err, int32_t code) {
  if (err != nullptr) *err = code;
}

// The open network 0, or null with the reason in the error word.
std::shared_ptr<Network> NetworkIfOpen(int32_t net, int32_t* err) {
  // Tested before the device, so network 1 reports kInvalidNetwork whether or not a device is
  // loaded.
  if (net != 0) {
    Fail(err, sdk_error::kInvalidNetwork);
    return nullptr;
  }
  // The caller holds this reference until its entry point returns, so an unload on another thread
  // cannot destroy the network in the middle of a call.
  std::shared_ptr<Network> network = TheController().network();
  if (!network) Fail(err, sdk_error::kDeviceNotLoaded);
  return network;
}

// Also keeps zero and negative sizes away from the cast to size_t that builds the span.
bool ReadSizeAllowed(int32_t size) {
  return size == 1 || size == 2 || size == 4 || size == 8;
}
// Narrower than reading: 8 bytes can be read but not written.
bool WriteSizeAllowed(int32_t size) {
  return size == 1 || size == 2 || size == 4;
}

}  // namespace

ZSIM_SDK_EXPORT uint8_t ecGn_LoadDevice(int32_t* err) {
  CountCall(EntryPoint::kLoadDevice);
  // Read on each load, so a changed variable takes effect at the next one; an unset variable
  // becomes an empty path instead of a null pointer.
  const char* path = std::getenv("ZERKA_SIM_CONFIG");
  const zsim::LoadOutcome outcome = TheController().Load(path != nullptr ? path : "");
  if (outcome.error == 0) {
    zsim::facade::LogDeviceEvent("load");
    return 1;
  }
  // Only a configuration problem carries a text and raises a box; other failures are reported by
  // code alone. The error word is set after the box has been answered.
  if (!outcome.config_error.empty()) {
    const std::string text =
        "The simulated controller's configuration cannot be used.\n" + outcome.config_error;
    zsim::facade::ShowMessage(nullptr, text.c_str(), "Simulated controller", kOkWithErrorIcon);
  }
  Fail(err, outcome.error);
  return 0;
}

// The argument is ignored and the result is 1 even when no device was open. The log line follows
// Unload, so its presence in the file means that the teardown has returned.
ZSIM_SDK_EXPORT int32_t ecGn_UnloadDevices(int32_t) {
  CountCall(EntryPoint::kUnloadDevices);
  TheController().Unload();
  zsim::facade::LogDeviceEvent("unload");
  return 1;
}

ZSIM_SDK_EXPORT int32_t ecNet_SetAlState(int32_t net, int32_t state, int32_t* err) {
  CountCall(EntryPoint::kSetAlState);
  auto network = NetworkIfOpen(net, err);
  if (!network) return 0;
  // The network's methods return 0 for success and an error code otherwise, the reverse of the 1
  // and 0 that this entry point returns. The state is passed on unchecked, so the network decides
  // which ones it accepts.
  if (int32_t error = network->RequestAlState(state); error != 0) {
    Fail(err, error);
    return 0;
  }
  return 1;
}

// A failed scan returns its negative code as well as storing it, while a closed network returns 0.
// A result of 0 therefore means an empty network only if the error word was not set.
ZSIM_SDK_EXPORT int32_t ecNet_ScanSlaves(int32_t net, int32_t* err) {
  CountCall(EntryPoint::kScanSlaves);
  auto network = NetworkIfOpen(net, err);
  if (!network) return 0;
  int32_t count = 0;
  network->ScanSlaves(count);
  // A negative count is the scan's failure code.
  if (count < 0) Fail(err, count);
  return count;
}

// The record goes to the network without a check here; the caller provides room for all 16 bytes
// (kProductRecordSize).
ZSIM_SDK_EXPORT int32_t ecSlv_GetProdInfo_A(int32_t net, int32_t slave, void* record16,
                                            int32_t* err) {
  CountCall(EntryPoint::kGetProdInfo);
  auto network = NetworkIfOpen(net, err);
  if (!network) return 0;
  if (int32_t error = network->ProductRecord(slave, static_cast<uint8_t*>(record16)); error != 0) {
    Fail(err, error);
    return 0;
  }
  return 1;
}

ZSIM_SDK_EXPORT int32_t ecSlv_SlvIdx2PhysAddr(int32_t net, uint16_t slave, int32_t* err) {
  CountCall(EntryPoint::kSlvIdx2PhysAddr);
  auto network = NetworkIfOpen(net, err);
  if (!network) return kNoPhysicalAddress;
  uint16_t address = 0;
  if (int32_t error = network->StationAddress(slave, address); error != 0) {
    Fail(err, error);
    return kNoPhysicalAddress;
  }
  return address;
}

// A failure returns 0 instead of a state, so the error word is what marks it.
ZSIM_SDK_EXPORT int32_t ecSlv_GetAlState_A(int32_t net, int32_t slave, int32_t* err) {
  CountCall(EntryPoint::kGetAlState);
  auto network = NetworkIfOpen(net, err);
  if (!network) return 0;
  int32_t value = 0;
  if (int32_t error = network->AlStateValue(slave, value); error != 0) {
    Fail(err, error);
    return 0;
  }
  return value;
}

ZSIM_SDK_EXPORT int32_t ecSlv_ReadCoeSdo(int32_t net, uint16_t phys, uint16_t index, uint8_t sub,
                                         int32_t, int32_t size, void* data, int32_t* err) {
  CountCall(EntryPoint::kReadCoeSdo);
  auto network = NetworkIfOpen(net, err);
  if (!network) return 0;
  // Checked after the network, so a bad size with no device loaded reports kDeviceNotLoaded, not
  // kInvalidArgument.
  if (data == nullptr || !ReadSizeAllowed(size)) {
    Fail(err, sdk_error::kInvalidArgument);
    return 0;
  }
  // The span lies directly over the caller's buffer, which must hold at least size bytes; no copy
  // is made in between.
  const std::span<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<std::size_t>(size));
  if (int32_t error = network->ReadSdo(phys, index, sub, bytes); error != 0) {
    Fail(err, error);
    return 0;
  }
  return 1;
}

ZSIM_SDK_EXPORT int32_t ecSlv_WriteCoeSdo(int32_t net, uint16_t phys, uint16_t index, uint8_t sub,
                                          int32_t, int32_t size, const void* data, int32_t* err) {
  CountCall(EntryPoint::kWriteCoeSdo);
  auto network = NetworkIfOpen(net, err);
  if (!network) return 0;
  // A size of 8, which ecSlv_ReadCoeSdo accepts, ends here with kInvalidArgument.
  if (data == nullptr || !WriteSizeAllowed(size)) {
    Fail(err, sdk_error::kInvalidArgument);
    return 0;
  }
  const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(data),
                                       static_cast<std::size_t>(size));
  if (int32_t error = network->WriteSdo(phys, index, sub, bytes); error != 0) {
    Fail(err, error);
    return 0;
  }
  return 1;
}

// There is no error word, so a wrong network and a missing device both show only as null. The
// pointer owns nothing and the local network reference ends on return, so callers must drop it
// before they unload the device.
ZSIM_SDK_EXPORT uint8_t* ecSlv_InPDO_GetBufPtr(int32_t net, uint16_t phys, int32_t, int32_t) {
  CountCall(EntryPoint::kInPdoGetBufPtr);
  auto network = NetworkIfOpen(net, nullptr);
  return network ? network->InputBuffer(phys) : nullptr;
}

ZSIM_SDK_EXPORT uint8_t* ecSlv_OutPDO_GetBufPtr(int32_t net, uint16_t phys, int32_t, int32_t) {
  CountCall(EntryPoint::kOutPdoGetBufPtr);
  auto network = NetworkIfOpen(net, nullptr);
  return network ? network->OutputBuffer(phys) : nullptr;
}

ZSIM_SDK_EXPORT int32_t ecmGn_GetAxisList(int32_t net, uint8_t* list, int32_t capacity,
                                          int32_t* err) {
  CountCall(EntryPoint::kGetAxisList);
  auto network = NetworkIfOpen(net, err);
  if (!network) return 0;
  // A null list passes only with capacity 0, where nothing is written. A negative capacity must be
  // stopped here, because the cast to size_t below would turn it into a huge limit.
  if (capacity < 0 || (list == nullptr && capacity > 0)) {
    Fail(err, sdk_error::kInvalidArgument);
    return 0;
  }
  const std::vector<uint8_t> axes = network->AxisList();
  // Three axes with capacity 2 store two and return 2, so a full list may be a cut one; with
  // capacity 64 they return 3 and the remaining bytes stay as they were.
  const std::size_t count = std::min(axes.size(), static_cast<std::size_t>(capacity));
  for (std::size_t i = 0; i < count; ++i) list[i] = axes[i];
  return static_cast<int32_t>(count);
}

ZSIM_SDK_EXPORT int32_t ecmGn_AxisToSlaveIndex(int32_t net, int32_t axis, int32_t* err) {
  CountCall(EntryPoint::kAxisToSlaveIndex);
  auto network = NetworkIfOpen(net, err);
  if (!network) return kNoSlaveIndex;
  // Failure is -1 here, not 0 as in ecmGn_GetAxisList, so callers must test for the negative
  // value.
  int32_t slave = kNoSlaveIndex;
  if (int32_t error = network->AxisSlave(axis, slave); error != 0) {
    Fail(err, error);
    return kNoSlaveIndex;
  }
  return slave;
}

// Any nonzero value of on switches the servo on, not just 1.
ZSIM_SDK_EXPORT int32_t ecmSxCtl_SetSvon(int32_t net, int32_t axis, int32_t on, int32_t* err) {
  CountCall(EntryPoint::kSetSvon);
  auto network = NetworkIfOpen(net, err);
  if (!network) return 0;
  if (int32_t error = network->SetServo(axis, on != 0); error != 0) {
    Fail(err, error);
    return 0;
  }
  return 1;
}
