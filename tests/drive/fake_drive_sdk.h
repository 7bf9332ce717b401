// Fakes in the SDK slots that the drive calls, recording every call. One instance at a time; it
// fills the slots when constructed and empties them when destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "cia402/cia402.h"

namespace drive_test {

struct SdoCall {
  bool write = false;
  int32_t net = 0;
  uint16_t phys = 0;
  uint16_t index = 0;
  uint8_t sub = 0;
  int32_t flags = 0;
  int32_t size = 0;
  std::vector<uint8_t> bytes;  // what a write sent; empty for a read

  bool operator==(const SdoCall&) const = default;
};

struct BufferCall {
  bool output = false;
  int32_t net = 0;
  uint16_t phys = 0;
  int32_t third = 0;
  int32_t fourth = 0;

  bool operator==(const BufferCall&) const = default;
};

using ObjectKey = std::pair<uint16_t, uint8_t>;

class FakeDriveSdk {
 public:
  FakeDriveSdk();
  ~FakeDriveSdk();
  FakeDriveSdk(const FakeDriveSdk&) = delete;
  FakeDriveSdk& operator=(const FakeDriveSdk&) = delete;

  // The network: what ecNet_ScanSlaves reports, the product code each slave's record carries
  // (slaves not listed leave the record as they got it) and each slave's physical address.
  int32_t slave_count = 4;
  std::map<int32_t, uint32_t> product_codes = {{3, cia402::kSixAxisProductCode}};
  std::map<int32_t, int32_t> phys_addrs = {{1, 0x1001}, {2, 0x1002}, {3, 0x1003}};

  // The drive's process image as the SDK holds it; null pointers when a buffer is withheld.
  std::array<uint8_t, cia402::kImageSize> outputs{};
  std::array<uint8_t, cia402::kImageSize> inputs{};
  bool give_outputs = true;
  bool give_inputs = true;
  // What ecSlv_GetAlState_A reports for every slave (8: Operational).
  int32_t al_state = 8;

  // The object dictionary as raw little-endian bytes; reads of an object not held return the
  // bytes 0xA1 0xA2 ... Writes store what they send. A failing transfer stores the given code in
  // the error word and moves no data. calls_to_fail counts SDO calls from 0.
  std::map<ObjectKey, std::vector<uint8_t>> objects;
  std::map<ObjectKey, int32_t> failing_objects;
  std::map<std::size_t, int32_t> calls_to_fail;

  // What was called.
  int scan_calls = 0;
  std::vector<std::vector<uint8_t>> product_records_on_entry;  // per ecSlv_GetProdInfo_A call
  std::vector<int32_t> product_info_slaves;
  std::vector<bool> product_info_error_null;
  std::vector<uint16_t> phys_addr_slaves;
  std::vector<bool> phys_addr_error_null;
  std::vector<BufferCall> buffer_calls;
  std::vector<SdoCall> sdo_calls;
  int al_state_calls = 0;

  // Calls to any of the SDK's entry points, in total.
  std::size_t TotalCalls() const;

  static FakeDriveSdk& Current();

 private:
  static FakeDriveSdk* current_;
  friend struct FakeEntryPoints;
};

// Empties every slot that the drive calls, so that a test can run with no SDK at all.
void EmptyDriveSlots();

// Little-endian bytes of a value, as a transfer carries them.
std::vector<uint8_t> Bytes(uint64_t value, int size);

}  // namespace drive_test
