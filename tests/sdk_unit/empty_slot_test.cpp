/*
 * Calls the SDK slots while they hold no function and checks what they do on their own: most
 * return a failure value and put ErrSdkEntryMissing in the error word if they were given one,
 * while the error display falls back to a message box. The slots are globals shared by the tests
 * in the process, so the fixture empties them before and after each test. One test assigns a fake
 * and clears it again, and the last one unloads the library when none is loaded.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/winapi/message_box.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_loader.h"
#include "sdk/sdk_network.h"

namespace {

// Every test starts and ends with all typed slots empty, as after a failed library load.
class EmptySlots : public testing::Test {
 protected:
  void SetUp() override { ClearAll(); }
  void TearDown() override { ClearAll(); }

  // Empties the 15 typed slots by name and leaves the rest of the entry table alone. A typed slot
  // added to the program has to be added here too, or a value assigned in one test could reach the
  // next.
  static void ClearAll() {
    ecGn_LoadDevice = nullptr;
    ecGn_UnloadDevices = nullptr;
    ecNet_SetAlState = nullptr;
    ecNet_ScanSlaves = nullptr;
    ecSlv_GetProdInfo_A = nullptr;
    ecSlv_SlvIdx2PhysAddr = nullptr;
    ecSlv_GetAlState_A = nullptr;
    ecSlv_ReadCoeSdo = nullptr;
    ecSlv_WriteCoeSdo = nullptr;
    ecSlv_InPDO_GetBufPtr = nullptr;
    ecSlv_OutPDO_GetBufPtr = nullptr;
    ecmGn_GetAxisList = nullptr;
    ecmGn_AxisToSlaveIndex = nullptr;
    ecmSxCtl_SetSvon = nullptr;
    ecUtl_ShowError_A = nullptr;
  }
};

TEST_F(EmptySlots, ReturnFailureValuesAndNameTheMissingEntryInTheErrorWord) {
  constexpr int32_t kUntouched = 12345;
  std::array<uint8_t, 16> buffer{};
  // Eleven of the calls below take an error word and use elements 0 to 10, one each, so a failure
  // message can name the call. Element 11 is given to none and must keep its value.
  int32_t err[12];
  std::fill(std::begin(err), std::end(err), kUntouched);

  EXPECT_EQ(ecGn_LoadDevice(&err[0]), 0);
  EXPECT_EQ(ecGn_UnloadDevices(sdk::kNetwork), 0);
  EXPECT_EQ(ecNet_SetAlState(sdk::kNetwork, 8, &err[1]), 0);
  EXPECT_EQ(ecNet_ScanSlaves(sdk::kNetwork, &err[2]), 0);
  EXPECT_EQ(ecSlv_GetProdInfo_A(sdk::kNetwork, 1, buffer.data(), &err[3]), 0);
  // The two lookups, this one and the axis to slave index, fail with constants of their own where
  // the other integer calls return 0.
  EXPECT_EQ(ecSlv_SlvIdx2PhysAddr(0, 1, &err[4]), kSdkNoPhysicalAddress);
  EXPECT_EQ(ecSlv_GetAlState_A(sdk::kNetwork, 1, &err[5]), 0);
  EXPECT_EQ(ecSlv_ReadCoeSdo(sdk::kNetwork, 0x1001, 0x6081, 0, 0, 4, buffer.data(), &err[6]), 0);
  EXPECT_EQ(ecSlv_WriteCoeSdo(sdk::kNetwork, 0x1001, 0x6081, 0, 0, 4, buffer.data(), &err[7]), 0);
  EXPECT_EQ(ecSlv_InPDO_GetBufPtr(sdk::kNetwork, 0x1001, 0, 0), nullptr);
  EXPECT_EQ(ecSlv_OutPDO_GetBufPtr(sdk::kNetwork, 0x1001, 0, 0), nullptr);
  EXPECT_EQ(ecmGn_GetAxisList(sdk::kNetwork, buffer.data(), 16, &err[8]), 0);
  EXPECT_EQ(ecmGn_AxisToSlaveIndex(sdk::kNetwork, 1, &err[9]), kSdkNoSlaveIndex);
  EXPECT_EQ(ecmSxCtl_SetSvon(sdk::kNetwork, 1, 1, &err[10]), 0);

  for (int i = 0; i <= 10; ++i) EXPECT_EQ(err[i], sdk::ErrSdkEntryMissing) << "error word " << i;
  EXPECT_EQ(err[11], kUntouched);
  EXPECT_EQ(buffer, (std::array<uint8_t, 16>{}));  // nothing was written through the data pointers
}

// The error word is optional: with a null pointer the empty slot skips the write and still returns
// its failure value.
TEST_F(EmptySlots, TolerateANullErrorWord) {
  EXPECT_EQ(ecNet_ScanSlaves(sdk::kNetwork, nullptr), 0);
  EXPECT_EQ(ecmGn_AxisToSlaveIndex(sdk::kNetwork, 3, nullptr), kSdkNoSlaveIndex);
}

TEST_F(EmptySlots, ErrorDisplayStillShowsTheFormattedTextThroughMessageBox) {
  std::vector<platform::MessageBoxRequest> boxes;
  auto previous = platform::SetMessageBoxPresenter([&](const platform::MessageBoxRequest& box) {
    boxes.push_back(box);
    return IDOK;
  });
  auto* owner = reinterpret_cast<HWND>(0x42);
  ecUtl_ShowError_A(owner, "SERVO-ON Fail! err_code = %d", int32_t{-1031});
  // Put back before the assertions, since ASSERT_EQ can leave the test early and the installed
  // lambda refers to the local vector.
  platform::SetMessageBoxPresenter(std::move(previous));

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "SERVO-ON Fail! err_code = -1031");
  EXPECT_EQ(boxes[0].owner, owner);
}

// Returns 7, which an empty slot never gives for this call, so the result tells whether the fake
// was reached.
int32_t FakeScan(int32_t net, int32_t* err) {
  if (err != nullptr && net != 0) *err = -1;
  return 7;
}

TEST_F(EmptySlots, AssignedFakeIsCalledAndCanBeClearedAgain) {
  ecNet_ScanSlaves = &FakeScan;
  EXPECT_TRUE(static_cast<bool>(ecNet_ScanSlaves));
  EXPECT_EQ(ecNet_ScanSlaves(sdk::kNetwork, nullptr), 7);
  ecNet_ScanSlaves = nullptr;
  EXPECT_FALSE(static_cast<bool>(ecNet_ScanSlaves));
  // Back to the failure value: clearing the slot brings back its own answer and keeps nothing of
  // the fake.
  EXPECT_EQ(ecNet_ScanSlaves(sdk::kNetwork, nullptr), 0);
}

// Uses no fixture because it touches no slot directly. Unloading counts as success when there is
// nothing to unload, the second time as well as the first.
TEST(SdkLibrary, UnloadWithoutLibraryIsHarmlessAndRepeatable) {
  EXPECT_EQ(IsSdkLibraryLoaded(), 0);
  EXPECT_TRUE(UnloadSdkLibrary());
  EXPECT_TRUE(UnloadSdkLibrary());
  EXPECT_EQ(IsSdkLibraryLoaded(), 0);
}

}  // namespace
