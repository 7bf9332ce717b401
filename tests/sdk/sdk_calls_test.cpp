// The 15 entry points through the program's slots, against the simulated controller: results,
// error words (written only on failure), and blocking calls that advance virtual time.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "cia402/cia402.h"
#include "cia402/pdo_field.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_loader.h"
#include "sdk/sdk_network.h"
#include "sim/facade/zsim_host.h"
#include "tests/sdk/loader_test_support.h"
#include "tests/support/sim_harness.h"

namespace {

using simtest::SimHarness;

// Preloaded into the error word before a call. It differs from the error codes expected below, so
// finding it afterwards proves that the call wrote nothing.
constexpr int32_t kUntouched = 777;
constexpr uint16_t kIo = 0x1001;
constexpr uint16_t kServo = 0x1002;
constexpr uint16_t kDrive = 0x1004;

// Slaves are counted from 0, so with four of them index 3 is the last valid one and index 4 the
// first that fails.
TEST(SdkCalls, ScanRecordsAndAddressesOfTheDefaultTopology) {
  SimHarness sim;
  int32_t err = kUntouched;
  EXPECT_EQ(ecNet_ScanSlaves(sdk::kNetwork, &err), 4);
  std::array<uint8_t, 16> record{};
  EXPECT_EQ(ecSlv_GetProdInfo_A(sdk::kNetwork, 3, record.data(), &err), 1);
  // The product code is the 32-bit field at byte 4 of the record.
  EXPECT_EQ(pdo::Load<uint32_t>(record.data(), 4), cia402::kSixAxisProductCode);
  EXPECT_EQ(ecSlv_SlvIdx2PhysAddr(0, 3, &err), kDrive);
  // Checked once for the three successful calls above. It also means that the failing lookup below
  // starts from an unwritten word.
  EXPECT_EQ(err, kUntouched);

  EXPECT_EQ(ecSlv_SlvIdx2PhysAddr(0, 9, &err), kSdkNoPhysicalAddress);
  EXPECT_EQ(err, -1010);
  err = kUntouched;
  EXPECT_EQ(ecSlv_GetProdInfo_A(sdk::kNetwork, 4, record.data(), &err), 0);
  EXPECT_EQ(err, -1010);
  err = kUntouched;
  EXPECT_EQ(ecNet_ScanSlaves(1, &err), 0);
  EXPECT_EQ(err, -1002) << "only network 0 exists";
}

TEST(SdkCalls, SdoReadWritesTheErrorWordOnlyOnFailure) {
  SimHarness sim;
  int32_t err = kUntouched;
  uint32_t vendor = 0;
  const uint64_t before = sim.clock().NowMicros();
  EXPECT_EQ(ecSlv_ReadCoeSdo(sdk::kNetwork, kServo, 0x1018, 1, 0, 4, &vendor, &err), 1);
  EXPECT_EQ(err, kUntouched);
  EXPECT_NE(vendor, 0u);
  // At the default cycle of 1000 microseconds, one transfer costs 3 x 1000 = 3000. The clock is
  // virtual, so the figure is exact and needs no tolerance.
  EXPECT_EQ(sim.clock().NowMicros() - before, 3000u) << "three cycles of virtual time";

  uint32_t data = 0x5555;
  EXPECT_EQ(ecSlv_ReadCoeSdo(sdk::kNetwork, kServo, 0x2345, 0, 0, 4, &data, &err), 0);
  // A refused transfer puts the SDO abort code itself in the signed error word, not one of the
  // small negative codes. The cast brings back its unsigned form for the comparison.
  EXPECT_EQ(static_cast<uint32_t>(err), cia402::abort_code::kObjectMissing);
  // A failed read must leave the caller's buffer as it was, hence the recognisable value set
  // beforehand.
  EXPECT_EQ(data, 0x5555u);
}

TEST(SdkCalls, EightByteObjectsAreReadWhole) {
  SimHarness sim;
  std::array<char, 8> name{};
  int32_t err = kUntouched;
  EXPECT_EQ(ecSlv_ReadCoeSdo(sdk::kNetwork, kServo, 0x1008, 0, 0, 8, name.data(), &err), 1);
  // The eight characters fill the buffer and leave no room for a terminating null, so the string
  // is built from pointer and length.
  EXPECT_EQ(std::string(name.data(), name.size()), "SERVO-1A");
  EXPECT_EQ(err, kUntouched);
}

// Three kinds of bad argument give the same code, -1012: a read of 3 bytes, a write of 8 and a
// null data pointer. Eight bytes are too many only for the write; the test above reads that many.
TEST(SdkCalls, SdoSizesOutsideTheContractAreRefused) {
  SimHarness sim;
  std::array<uint8_t, 8> data{};
  int32_t err = kUntouched;
  EXPECT_EQ(ecSlv_ReadCoeSdo(sdk::kNetwork, kServo, 0x1018, 1, 0, 3, data.data(), &err), 0);
  EXPECT_EQ(err, -1012);
  err = kUntouched;
  EXPECT_EQ(ecSlv_WriteCoeSdo(sdk::kNetwork, kServo, 0x607A, 0, 0, 8, data.data(), &err), 0);
  EXPECT_EQ(err, -1012);
  err = kUntouched;
  EXPECT_EQ(ecSlv_ReadCoeSdo(sdk::kNetwork, kServo, 0x1018, 1, 0, 4, nullptr, &err), 0);
  EXPECT_EQ(err, -1012);
}

TEST(SdkCalls, ProcessDataLoopsBackThroughTheIoModuleOnSleep) {
  SimHarness sim;
  uint8_t* outputs = ecSlv_OutPDO_GetBufPtr(sdk::kNetwork, kIo, 0, 0);
  const uint8_t* inputs = ecSlv_InPDO_GetBufPtr(sdk::kNetwork, kIo, 0, 0);
  ASSERT_NE(outputs, nullptr);
  ASSERT_NE(inputs, nullptr);
  pdo::Store<uint16_t>(outputs, 0, 0xBEEF);
  // Storing into the output buffer changes no input by itself. The value crosses over when a bus
  // cycle runs, and here virtual time moves only with the Sleep below.
  EXPECT_EQ(pdo::Load<uint16_t>(inputs, 0), 0);
  Sleep(1);  // one cycle
  EXPECT_EQ(pdo::Load<uint16_t>(inputs, 0), 0xBEEF);
  // The buffer lookups take no error word, so a null pointer is the only sign of an unknown
  // address or network. Callers have to test it before use.
  EXPECT_EQ(ecSlv_InPDO_GetBufPtr(sdk::kNetwork, 0x1009, 0, 0), nullptr);
  EXPECT_EQ(ecSlv_OutPDO_GetBufPtr(1, kIo, 0, 0), nullptr);
}

TEST(SdkCalls, CycleTimeSetsHowMuchVirtualTimeACycleTakes) {
  auto config = SimHarness::DefaultConfig();
  config["cycle_us"] = 500;
  SimHarness sim(config);
  const uint64_t before = sim.CycleCount();
  Sleep(10);
  // Sleep(10) is 10000 microseconds of virtual time, and 10000 / 500 gives 20 cycles.
  EXPECT_EQ(sim.CycleCount() - before, 20u);
}

TEST(SdkCalls, AxisListHonoursTheCapacity) {
  SimHarness sim;
  std::array<uint8_t, 64> list{};
  int32_t err = kUntouched;
  EXPECT_EQ(ecmGn_GetAxisList(sdk::kNetwork, list.data(), 64, &err), 2);
  EXPECT_EQ(list[0], 0);
  EXPECT_EQ(list[1], 1);
  list.fill(0xEE);
  // With room for one axis the call returns 1, the number it stored and not the 2 that exist. The
  // fill value surviving in the second byte shows that nothing was written past the capacity.
  EXPECT_EQ(ecmGn_GetAxisList(sdk::kNetwork, list.data(), 1, &err), 1);
  EXPECT_EQ(list[1], 0xEE);
  EXPECT_EQ(err, kUntouched);
  // Axis numbers and slave indexes are separate: axis 1 sits on slave index 2. Axis 5 is not in
  // the list, so its lookup fails with -1020.
  EXPECT_EQ(ecmGn_AxisToSlaveIndex(sdk::kNetwork, 1, &err), 2);
  EXPECT_EQ(ecmGn_AxisToSlaveIndex(sdk::kNetwork, 5, &err), kSdkNoSlaveIndex);
  EXPECT_EQ(err, -1020);
}

TEST(SdkCalls, ServoOnWaitsOnVirtualTimeAndFailsOutsideOp) {
  SimHarness sim;
  int32_t err = kUntouched;
  const uint64_t before = sim.clock().NowMicros();
  EXPECT_EQ(ecmSxCtl_SetSvon(sdk::kNetwork, 0, 1, &err), 1);
  // Switching the servo on blocks the caller for three default cycles of 1000 microseconds each.
  EXPECT_EQ(sim.clock().NowMicros() - before, 3000u);
  EXPECT_EQ(err, kUntouched);
  EXPECT_EQ(ecmSxCtl_SetSvon(sdk::kNetwork, 7, 1, &err), 0);
  EXPECT_EQ(err, -1020);

  ASSERT_EQ(ecNet_SetAlState(sdk::kNetwork, 4, &err), 1);
  // Axis 1 exists, as the axis list test shows, so this refusal comes from the network state and
  // has a code of its own, -1031 instead of -1020.
  EXPECT_EQ(ecmSxCtl_SetSvon(sdk::kNetwork, 1, 1, &err), 0);
  EXPECT_EQ(err, -1031);
}

TEST(SdkCalls, ErrorDisplayFormatsLikePrintfAndKeepsTheOwner) {
  SimHarness sim;
  // A made-up handle: it is only carried through to the recorded box and compared there.
  auto* owner = reinterpret_cast<HWND>(0x1234);
  ecUtl_ShowError_A(owner, "SERVO-ON Fail! err_code = %d", int32_t{-1031});
  const std::string long_text(1500, 'x');
  // The text is passed as the format itself, which works because it holds no percent sign. Its
  // 1500 characters must arrive uncut.
  ecUtl_ShowError_A(nullptr, long_text.c_str());
  ASSERT_EQ(sim.boxes().size(), 2u);
  EXPECT_EQ(sim.boxes()[0].text, "SERVO-ON Fail! err_code = -1031");
  EXPECT_EQ(sim.boxes()[0].owner, owner);
  EXPECT_EQ(sim.boxes()[0].type, MB_OK | MB_ICONERROR);
  EXPECT_EQ(sim.boxes()[1].text, long_text);
}

// Unloading the device leaves the library loaded and the slots filled, so these calls still reach
// the library, which answers -1001. After CloseNetwork the empty slots answer instead, with
// ErrSdkEntryMissing, as the next test shows.
TEST(SdkCalls, EverythingFailsCleanlyOnceTheDeviceIsUnloaded) {
  SimHarness sim;
  ecGn_UnloadDevices(sdk::kNetwork);
  int32_t err = kUntouched;
  std::array<uint8_t, 16> data{};
  EXPECT_EQ(ecNet_ScanSlaves(sdk::kNetwork, &err), 0);
  EXPECT_EQ(err, -1001);
  err = kUntouched;
  EXPECT_EQ(ecNet_SetAlState(sdk::kNetwork, 8, &err), 0);
  EXPECT_EQ(err, -1001);
  err = kUntouched;
  EXPECT_EQ(ecSlv_ReadCoeSdo(sdk::kNetwork, kServo, 0x1018, 1, 0, 4, data.data(), &err), 0);
  EXPECT_EQ(err, -1001);
  EXPECT_EQ(ecSlv_InPDO_GetBufPtr(sdk::kNetwork, kIo, 0, 0), nullptr);
  EXPECT_EQ(ecmGn_AxisToSlaveIndex(sdk::kNetwork, 0, nullptr), kSdkNoSlaveIndex);
  EXPECT_EQ(sim.CycleCount(), 0u);
}

TEST(SdkCalls, ClosingTheNetworkEmptiesEverySlot) {
  SimHarness sim;
  // The check before closing gives the later zero its meaning: the slots were filled and have been
  // emptied. It is a lower bound because the table holds more entries than the program calls.
  ASSERT_GE(sdktest::FilledSlots(), 15) << "the entry points the program calls";
  CloseNetwork();
  EXPECT_EQ(sdktest::FilledSlots(), 0) << "no slot may point into a freed library";
  int32_t err = kUntouched;
  EXPECT_EQ(ecNet_ScanSlaves(sdk::kNetwork, &err), 0);
  EXPECT_EQ(err, sdk::ErrSdkEntryMissing);
  EXPECT_EQ(ecSlv_InPDO_GetBufPtr(sdk::kNetwork, kIo, 0, 0), nullptr);
}

}  // namespace
