// A file written whole or not at all: the earlier file survives every failed save.
#include "platform/files/replacing_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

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
  // Everything in the directory: a save leaves no temporary behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  fs::path dir_;
};

TEST_F(ReplacingFileTest, ReplacesTheTargetWhole) {
  const std::string target = (dir_ / "history.csv").string();
  std::ofstream(target, std::ios::binary) << "yesterday's history\n";
  std::string reason;
  ASSERT_TRUE(platform::WriteFileReplacing(target, "time,axis\n1,2\n", reason)) << reason;
  EXPECT_EQ(ReadText(target), "time,axis\n1,2\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"history.csv"});
}

TEST_F(ReplacingFileTest, AnUncommittedFileLeavesTheEarlierOneAndNoTemporary) {
  const std::string target = (dir_ / "history.csv").string();
  std::ofstream(target, std::ios::binary) << "yesterday's history\n";
  {
    platform::ReplacingFile file;
    std::string reason;
    ASSERT_TRUE(file.Open(target, reason)) << reason;
    file.Write("half of today's");
  }  // given up, as on a failed write
  EXPECT_EQ(ReadText(target), "yesterday's history\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"history.csv"});
}

TEST_F(ReplacingFileTest, AFailedSaveSaysWhyAndKeepsWhatWasThere) {
  // A directory in the target's place cannot be replaced, and a missing directory cannot hold the
  // temporary.
  fs::create_directories(dir_ / "taken");
  std::string reason;
  EXPECT_FALSE(platform::WriteFileReplacing((dir_ / "taken").string(), "text", reason));
  EXPECT_NE(reason.find("taken: "), std::string::npos) << reason;
  EXPECT_TRUE(fs::is_directory(dir_ / "taken"));

  reason.clear();
  EXPECT_FALSE(
      platform::WriteFileReplacing((dir_ / "missing" / "history.csv").string(), "text", reason));
  EXPECT_NE(reason.find("history.csv: "), std::string::npos) << reason;
  EXPECT_EQ(Entries(), std::vector<std::string>{"taken"});
}

}  // namespace
