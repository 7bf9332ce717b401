// A save that POSIX alone can make fail midway: a disk that fills on the way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/replacing_file.h"
#include "tests/platform/replacing_file_fixture.h"

namespace {

namespace fs = std::filesystem;

using platform_test::kEarlier;
using platform_test::ReadBytes;
using platform_test::ReplacingFileTest;
using platform_test::Utf8Of;
using platform_test::WriteBytes;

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

}  // namespace
