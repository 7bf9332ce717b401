// Runs from a directory that holds the simulated library while its own directory holds none.
#include <gtest/gtest.h>

#include <filesystem>

#include "loader_test_support.h"
#include "platform/winapi/dynamic_library.h"
#include "sdk/sdk_loader.h"

namespace {

using sdktest::BoxRecorder;
using sdktest::FilledSlots;

// The other tests here rest on this layout. The bare name resolves against the current directory,
// where a copy must exist, and the second path points beside the executable, where none may.
// Without that copy, a failed load would not show that the current directory is left out.
TEST(NoLibrary, TheRunIsSetUpWithTheLibraryOnlyInTheCurrentDirectory) {
  EXPECT_TRUE(std::filesystem::exists(kSdkLibraryName));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(platform::ExecutableDirectory()) /
                                       kSdkLibraryName));
}

TEST(NoLibrary, LoadFailsAndLeavesEverySlotEmpty) {
  EXPECT_FALSE(LoadSdkLibrary());
  EXPECT_EQ(IsSdkLibraryLoaded(), 0);
  EXPECT_EQ(FilledSlots(), 0);
}

TEST(NoLibrary, BringUpShowsOnePlainBoxCaptionedWithTheApplicationAndCallsNothing) {
  BoxRecorder recorder;
  // The recorder has to be in place first, so that the box raised during the call lands in it.
  EXPECT_EQ(OpenNetwork(), 0);
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].text, "DLL Library Load Fail!");
  EXPECT_EQ(recorder.boxes[0].caption, "sdk_without_library_tests");
  EXPECT_EQ(recorder.boxes[0].type, MB_OK);
  EXPECT_EQ(recorder.boxes[0].owner, nullptr);
  EXPECT_EQ(IsSdkLibraryLoaded(), 0);
  EXPECT_EQ(FilledSlots(), 0);

  // Closing reports success even though opening failed, so a caller need not track which of the
  // two happened.
  EXPECT_EQ(CloseNetwork(), 1);
  EXPECT_EQ(recorder.boxes.size(), 1u) << "tear-down without a library shows nothing";
  EXPECT_EQ(IsSdkLibraryLoaded(), 0);
}

}  // namespace
