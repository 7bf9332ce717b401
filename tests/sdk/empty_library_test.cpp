// Beside this program lies a library of the SDK's name that exports none of the entry points.
#include <gtest/gtest.h>

#include <string>

#include "platform/winapi/dynamic_library.h"

#include "loader_test_support.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_loader.h"
#include "tests/support/library_mapped.h"

namespace {

using sdktest::BoxRecorder;
using sdktest::FilledSlots;

// Whether the library beside this program is still mapped into the process.
bool LibraryStillMapped() {
  return test_support::IsLibraryMapped(platform::ExecutableDirectory(), kSdkLibraryName);
}

TEST(EmptyLibrary, CountsAsLoadedWithEverySlotEmpty) {
  ASSERT_TRUE(LoadSdkLibrary());
  EXPECT_EQ(IsSdkLibraryLoaded(), 1);
  // A missing entry point does not fail the load; it only leaves its slot empty.
  EXPECT_EQ(FilledSlots(), 0);
  EXPECT_TRUE(UnloadSdkLibrary());
  EXPECT_EQ(IsSdkLibraryLoaded(), 0);
  EXPECT_TRUE(UnloadSdkLibrary()) << "a second unload frees nothing and still succeeds";
  EXPECT_EQ(IsSdkLibraryLoaded(), 0);
}

TEST(EmptyLibrary, ASecondLoadGivesUpTheHandleItHeld) {
  ASSERT_TRUE(LoadSdkLibrary());
  // Without this, the final check could pass merely because the library was never found as mapped.
  ASSERT_TRUE(LibraryStillMapped());
  ASSERT_TRUE(LoadSdkLibrary());
  EXPECT_EQ(IsSdkLibraryLoaded(), 1);
  // The system counts the loads of a library, so a first handle that was not released would keep
  // it mapped after this single unload.
  UnloadSdkLibrary();
  EXPECT_FALSE(LibraryStillMapped()) << "one unload frees the library, however often it was loaded";
}

TEST(EmptyLibrary, BringUpReportsTheMissingDeviceEntryPointAndTearDownStillWorks) {
  // Has to exist before OpenNetwork() runs in order to collect the box it raises.
  BoxRecorder recorder;
  EXPECT_EQ(OpenNetwork(), 0);
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].text,
            "Device Load Fail! error-code = " + std::to_string(sdk::ErrSdkEntryMissing));
  EXPECT_EQ(recorder.boxes[0].owner, nullptr);
  EXPECT_EQ(IsSdkLibraryLoaded(), 1) << "the library stays loaded after a failed device load";
  // Succeeds although the library exports no function for unloading the devices either, and still
  // releases the library.
  EXPECT_EQ(CloseNetwork(), 1);
  EXPECT_EQ(IsSdkLibraryLoaded(), 0);
  EXPECT_EQ(recorder.boxes.size(), 1u);
}

}  // namespace
