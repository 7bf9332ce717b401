// A save that the system refuses, as Windows words it: the new file is written, the rename fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/replacing_file.h"
#include "tests/platform/replacing_file_fixture.h"
#include "tests/support/refused_save.h"

namespace {

namespace fs = std::filesystem;

using platform_test::kEarlier;
using platform_test::ReadBytes;
using platform_test::ReplacingFileTest;
using platform_test::Utf8Of;
using platform_test::WriteBytes;

TEST_F(ReplacingFileTest, ARefusedSaveOverTheSamePathKeepsTheEarlierFileByteForByte) {
  const fs::path target = dir_ / "scope.png";
  WriteBytes(target, kEarlier);
  std::string reason;
  {
    const test_support::RefusedSave refused(target);
    EXPECT_FALSE(platform::WriteFileReplacing(Utf8Of(target), std::string(100000, 'x'), reason));
  }
  EXPECT_EQ(ReadBytes(target), kEarlier);
  EXPECT_EQ(Entries(), std::vector<std::string>{"scope.png"});
  // The path, the step and the system's words.
  EXPECT_EQ(reason.rfind(Utf8Of(target) + ": renaming the new file into place failed: ", 0), 0u)
      << reason;
}

}  // namespace
