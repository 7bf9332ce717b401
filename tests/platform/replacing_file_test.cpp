// A file written whole or not at all: the earlier file survives every failed save byte for byte,
// nothing of another's in the folder is touched, and the reason names the step that failed.
#include "platform/files/replacing_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/support/refused_save.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

fs::path Utf8Path(const std::string& utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// Yesterday's file, with bytes that a text conversion would change.
const std::string kEarlier("yesterday\r\n\0\x89PNG\x1a\n", 18);

class ReplacingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vexo_replacing_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // Everything in the directory: a save leaves no file of its own behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(Utf8Of(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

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
#ifdef _WIN32
  EXPECT_EQ(reason.rfind(Utf8Of(target) + ": renaming the new file into place failed: ", 0), 0u)
      << reason;
#else
  EXPECT_EQ(reason,
            Utf8Of(target) + ": creating a new file in its folder failed: Permission denied");
#endif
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

#ifndef _WIN32
// A disk that fills during the save (here the process's file size limit): the earlier file stays.
// Windows has no per-process limit to stand in for a full disk.
TEST_F(ReplacingFileTest, AWriteThatFailsMidwayKeepsTheEarlierFile) {
  const fs::path target = dir_ / "record.csv";
  WriteBytes(target, kEarlier);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  platform::ReplacingFile file;
  std::string reason;
  bool committed = true;
  if (file.Open(Utf8Of(target), reason)) {
    for (int row = 0; row < 10000; ++row) file.Write("0.000,1,0x0237,0x1237,1,1,0,0,0,0\n");
    committed = file.Commit(reason);
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_FALSE(committed);
  EXPECT_EQ(reason, Utf8Of(target) + ": writing failed: File too large");
  EXPECT_EQ(ReadBytes(target), kEarlier);
  EXPECT_EQ(Entries(), std::vector<std::string>{"record.csv"});
}
#endif

}  // namespace
