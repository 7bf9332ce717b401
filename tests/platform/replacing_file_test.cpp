// A file written whole or not at all: the earlier file survives every failed save byte for byte,
// nothing of another's in the folder is touched, and the reason names the step that failed.
#include "platform/files/replacing_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/replacing_file_fixture.h"
#include "tests/support/refused_save.h"

namespace {

namespace fs = std::filesystem;
using platform_test::kEarlier;
using platform_test::ReadBytes;
using platform_test::ReplacingFileTest;
using platform_test::Utf8Of;
using platform_test::Utf8Path;
using platform_test::WriteBytes;

// A save the system refuses (tests/support/refused_save.h: a folder that takes no new file on
// POSIX, a file held open on Windows): the earlier file stays byte for byte, nothing is left beside
// it, and the reason names the path, the step and the system's words.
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
  EXPECT_EQ(reason.rfind(Utf8Of(target) + test_support::kRefusedSaveWords, 0), 0u) << reason;
}

TEST_F(ReplacingFileTest, ReplacesTheTargetWhole) {
  const fs::path target = dir_ / "history.csv";
  WriteBytes(target, kEarlier);
  std::string reason;
  ASSERT_TRUE(platform::WriteFileReplacing(Utf8Of(target), "time,axis\n1,2\n", reason)) << reason;
  EXPECT_EQ(ReadBytes(target), "time,axis\n1,2\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"history.csv"});
}

TEST_F(ReplacingFileTest, AnUncommittedFileLeavesTheEarlierOneAndNothingElse) {
  const fs::path target = dir_ / "history.csv";
  WriteBytes(target, kEarlier);
  {
    platform::ReplacingFile file;
    std::string reason;
    ASSERT_TRUE(file.Open(Utf8Of(target), reason)) << reason;
    file.Write("half of today's");
    EXPECT_EQ(Entries().size(), 2u) << "the new file lies beside the target";
  }  // given up, as on a failed write
  EXPECT_EQ(ReadBytes(target), kEarlier);
  EXPECT_EQ(Entries(), std::vector<std::string>{"history.csv"});
}

TEST_F(ReplacingFileTest, TheOperatorsOwnTemporaryFilesSurviveASave) {
  const fs::path target = dir_ / "keep.csv";
  WriteBytes(target, kEarlier);
  WriteBytes(dir_ / "keep.csv.tmp", "the operator's notes");
  WriteBytes(dir_ / ".keep.csv.tmp", "another");
  std::string reason;
  ASSERT_TRUE(platform::WriteFileReplacing(Utf8Of(target), "today\n", reason)) << reason;
  EXPECT_EQ(ReadBytes(target), "today\n");
  EXPECT_EQ(ReadBytes(dir_ / "keep.csv.tmp"), "the operator's notes");
  EXPECT_EQ(ReadBytes(dir_ / ".keep.csv.tmp"), "another");
  EXPECT_EQ(Entries(), (std::vector<std::string>{".keep.csv.tmp", "keep.csv", "keep.csv.tmp"}));
}

TEST_F(ReplacingFileTest, SavesIntoAFolderNamedInKorean) {
  // "Documents" and "today's recording", as a Korean operator's folder and file are named.
  const std::string folder = Utf8Of(dir_) + "/\xEB\xAC\xB8\xEC\x84\x9C";
  const std::string target = folder + "/\xEC\x98\xA4\xEB\x8A\x98.csv";
  fs::create_directories(Utf8Path(folder));
  WriteBytes(Utf8Path(target), kEarlier);
  std::string reason;
  ASSERT_TRUE(platform::WriteFileReplacing(target, "time\n1\n", reason)) << reason;
  EXPECT_EQ(ReadBytes(Utf8Path(target)), "time\n1\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Utf8Path(folder)), fs::directory_iterator()), 1);
}

TEST_F(ReplacingFileTest, WhatCannotBeReplacedSaysWhyAndLeavesNothing) {
  // A folder in the target's place is not replaced, and a missing folder cannot hold the new file.
  fs::create_directories(dir_ / "taken");
  std::string reason;
  EXPECT_FALSE(platform::WriteFileReplacing(Utf8Of(dir_ / "taken"), "text", reason));
  EXPECT_EQ(reason, Utf8Of(dir_ / "taken") + ": it is a folder");
  EXPECT_TRUE(fs::is_directory(dir_ / "taken"));

  reason.clear();
  EXPECT_FALSE(
      platform::WriteFileReplacing(Utf8Of(dir_ / "missing" / "history.csv"), "text", reason));
  EXPECT_EQ(reason, Utf8Of(dir_ / "missing" / "history.csv") + ": the folder " +
                        Utf8Of(dir_ / "missing") + " does not exist");
  EXPECT_EQ(Entries(), std::vector<std::string>{"taken"});
}

}  // namespace
