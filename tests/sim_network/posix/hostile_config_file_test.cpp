// Configuration paths that name no regular file, as POSIX has them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include "tests/sim_network/config_file_fixture.h"

namespace {

using simtest::ConfigFile;

// FIFOs and character devices are POSIX things; on Windows a named pipe or device is no path a
// user would give, and the same type check covers it.
TEST_F(ConfigFile, AFifoWithoutWriterIsRefusedAtOnce) {
  const std::string path = (directory_ / "fifo.json").string();
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  auto load = std::async(std::launch::async, [&] { return Complaint(path); });
  if (load.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Release the blocked reader so that the test can end.
    const int writer = open(path.c_str(), O_WRONLY);
    if (writer >= 0) close(writer);
    FAIL() << "loading a FIFO without a writer blocked";
  }
  EXPECT_EQ(load.get(), path + ": is not a regular file, not a configuration file");
}

TEST_F(ConfigFile, ADeviceIsRefused) {
  EXPECT_EQ(Complaint("/dev/zero"), "/dev/zero: is not a regular file, not a configuration file");
}

}  // namespace
