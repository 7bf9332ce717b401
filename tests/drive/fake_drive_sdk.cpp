/*
 * Fills the SDK's global function pointers with static functions that answer from the fields of
 * one FakeDriveSdk object. Plain function pointers carry no object, so each function finds the
 * instance through Current(), notes its call there and then replies. Reads and writes of drive
 * objects share one routine, which also decides whether a transfer fails. Arguments that the drive
 * should never pass throw std::logic_error. The constructor registers the instance before filling
 * the slots, and the destructor empties them before unregistering it.
 */
#include "fake_drive_sdk.h"

#include <cstring>
#include <stdexcept>

#include "sdk/ecat_sdk.h"

namespace drive_test {

FakeDriveSdk* FakeDriveSdk::current_ = nullptr;

struct FakeEntryPoints {
  static int32_t ScanSlaves(int32_t net, int32_t* err) {
    auto& f = FakeDriveSdk::Current();
    ++f.scan_calls;
    if (net != 0 || err != nullptr)
      throw std::logic_error("ecNet_ScanSlaves: unexpected arguments");
    return f.slave_count;
  }

  static int32_t GetProdInfo(int32_t net, int32_t slave, void* record16, int32_t* err) {
    auto& f = FakeDriveSdk::Current();
    if (net != 0) throw std::logic_error("ecSlv_GetProdInfo_A: network not 0");
    auto* record = static_cast<uint8_t*>(record16);
    // The record is copied before anything is written to it, so a test can check the state in
    // which the caller handed it over.
    f.product_records_on_entry.emplace_back(record, record + 16);
    f.product_info_slaves.push_back(slave);
    f.product_info_error_null.push_back(err == nullptr);
    const auto it = f.product_codes.find(slave);
    if (it == f.product_codes.end()) return 0;  // a silent SDK: the record is left as it came
    std::memset(record, 0, 16);
    // The product code goes into bytes 4 to 7, lowest byte first: 0x12345678 is stored as 78 56 34
    // 12.
    for (int i = 0; i < 4; ++i) record[4 + i] = static_cast<uint8_t>(it->second >> (8 * i));
    return 1;
  }

  static int32_t SlvIdx2PhysAddr(int32_t net, uint16_t slave, int32_t* err) {
    auto& f = FakeDriveSdk::Current();
    if (net != 0) throw std::logic_error("ecSlv_SlvIdx2PhysAddr: network not 0");
    f.phys_addr_slaves.push_back(slave);
    f.phys_addr_error_null.push_back(err == nullptr);
    const auto it = f.phys_addrs.find(slave);
    return it != f.phys_addrs.end() ? it->second : 0;
  }

  static uint8_t* OutBuffer(int32_t net, uint16_t phys, int32_t a, int32_t b) {
    auto& f = FakeDriveSdk::Current();
    // The request is recorded even when the buffer is withheld. The leading true marks an output
    // request; InBuffer passes false.
    f.buffer_calls.push_back({true, net, phys, a, b});
    return f.give_outputs ? f.outputs.data() : nullptr;
  }

  static int32_t AlState(int32_t net, int32_t /*slave*/, int32_t* /*err*/) {
    auto& f = FakeDriveSdk::Current();
    if (net != 0) throw std::logic_error("ecSlv_GetAlState_A: network not 0");
    ++f.al_state_calls;
    return f.al_state;
  }

  static uint8_t* InBuffer(int32_t net, uint16_t phys, int32_t a, int32_t b) {
    auto& f = FakeDriveSdk::Current();
    f.buffer_calls.push_back({false, net, phys, a, b});
    return f.give_inputs ? f.inputs.data() : nullptr;
  }

  // Records the transfer, then decides on failure, then moves the data. A failing transfer is
  // therefore still in sdo_calls, but it changes neither the stored object nor the caller's
  // buffer.
  static int32_t Sdo(bool write, int32_t net, uint16_t phys, uint16_t index, uint8_t sub,
                     int32_t flags, int32_t size, void* data, int32_t* err) {
    auto& f = FakeDriveSdk::Current();
    if (err == nullptr) throw std::logic_error("SDO transfer without an error word");
    // Taken before the call is added to the list, so the first transfer has number 0, which is how
    // calls_to_fail counts.
    const std::size_t call_number = f.sdo_calls.size();
    SdoCall call{write, net, phys, index, sub, flags, size, {}};
    auto* bytes = static_cast<uint8_t*>(data);
    // A read has nothing to record at this point: its buffer is the caller's and is not filled
    // yet.
    if (write) call.bytes.assign(bytes, bytes + size);
    f.sdo_calls.push_back(call);

    int32_t failure = 0;
    // An entry for this call number takes precedence over one for the object. A code of 0 there
    // lets that one call succeed even if its object is listed as failing.
    if (auto it = f.calls_to_fail.find(call_number); it != f.calls_to_fail.end()) {
      failure = it->second;
    } else if (auto obj = f.failing_objects.find({index, sub}); obj != f.failing_objects.end()) {
      failure = obj->second;
    }
    if (failure != 0) {
      *err = failure;  // like the SDK: written on failure only
      return 0;
    }
    if (write) {
      // The stored value is replaced as a whole, so its length becomes that of the last write.
      f.objects[{index, sub}] = call.bytes;
    } else {
      std::vector<uint8_t> value;
      if (auto it = f.objects.find({index, sub}); it != f.objects.end()) value = it->second;
      // Bytes beyond the stored length get the filler. An object held as two bytes but read as
      // four returns those two followed by A3 A4.
      for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::size_t>(i) < value.size() ? value[static_cast<std::size_t>(i)]
                                                              : static_cast<uint8_t>(0xA1 + i);
      }
    }
    return 1;
  }

  static int32_t Read(int32_t net, uint16_t phys, uint16_t index, uint8_t sub, int32_t flags,
                      int32_t size, void* data, int32_t* err) {
    return Sdo(false, net, phys, index, sub, flags, size, data, err);
  }

  static int32_t Write(int32_t net, uint16_t phys, uint16_t index, uint8_t sub, int32_t flags,
                       int32_t size, const void* data, int32_t* err) {
    // Sdo takes one pointer type for both directions; on a write it only reads through it, so
    // dropping const does not alter the caller's data.
    return Sdo(true, net, phys, index, sub, flags, size, const_cast<void*>(data), err);
  }
};

FakeDriveSdk::FakeDriveSdk() {
  // Thrown before anything is changed, so the instance already installed keeps its slots and stays
  // current.
  if (current_ != nullptr) throw std::logic_error("one FakeDriveSdk at a time");
  current_ = this;
  ecNet_ScanSlaves = &FakeEntryPoints::ScanSlaves;
  ecSlv_GetProdInfo_A = &FakeEntryPoints::GetProdInfo;
  ecSlv_SlvIdx2PhysAddr = &FakeEntryPoints::SlvIdx2PhysAddr;
  ecSlv_OutPDO_GetBufPtr = &FakeEntryPoints::OutBuffer;
  ecSlv_InPDO_GetBufPtr = &FakeEntryPoints::InBuffer;
  ecSlv_GetAlState_A = &FakeEntryPoints::AlState;
  ecSlv_ReadCoeSdo = &FakeEntryPoints::Read;
  ecSlv_WriteCoeSdo = &FakeEntryPoints::Write;
}

FakeDriveSdk::~FakeDriveSdk() {
  EmptyDriveSlots();
  current_ = nullptr;
}

FakeDriveSdk& FakeDriveSdk::Current() {
  if (current_ == nullptr) throw std::logic_error("no FakeDriveSdk installed");
  return *current_;
}

// Tests take this total before and after a step to show that the step did not reach the SDK.
std::size_t FakeDriveSdk::TotalCalls() const {
  return static_cast<std::size_t>(scan_calls) + product_info_slaves.size() +
         phys_addr_slaves.size() + buffer_calls.size() + sdo_calls.size() +
         static_cast<std::size_t>(al_state_calls);
}

void EmptyDriveSlots() {
  ecNet_ScanSlaves = nullptr;
  ecSlv_GetProdInfo_A = nullptr;
  ecSlv_SlvIdx2PhysAddr = nullptr;
  ecSlv_OutPDO_GetBufPtr = nullptr;
  ecSlv_InPDO_GetBufPtr = nullptr;
  ecSlv_GetAlState_A = nullptr;
  ecSlv_ReadCoeSdo = nullptr;
  ecSlv_WriteCoeSdo = nullptr;
}

// The lowest byte comes first: Bytes(0x1234, 2) gives 34 12. Keep size at 8 or less, since a shift
// by 64 or more is undefined for a 64-bit value.
std::vector<uint8_t> Bytes(uint64_t value, int size) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return bytes;
}

}  // namespace drive_test
