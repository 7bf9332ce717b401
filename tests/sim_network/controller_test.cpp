// The device's life: loading starts the bus (a thread in real-time mode), unloading stops it and
// releases every caller still waiting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "network_fixture.h"
#include "sim/model/bus/controller.h"
#include "sim/model/bus/sdk_error_codes.h"

namespace {

using namespace std::chrono_literals;

// Holds the text in a temporary file for as long as the object lives. The file name varies only
// with the process id, so two of these alive at once in one process would share a path.
class ConfigFile {
 public:
  explicit ConfigFile(const std::string& text)
      : path_((std::filesystem::temp_directory_path() /
               ("zsim_controller_" + std::to_string(getpid()) + ".json"))
                  .string()) {
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file before a load reads it.
    std::ofstream(path_) << text;
  }
  ~ConfigFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(Controller, RealTimeBusRunsFromLoadToUnload) {
  zsim::Controller controller;
  ASSERT_EQ(controller.Load("").error, 0);  // the built-in configuration runs in real time
  auto network = controller.network();
  ASSERT_NE(network, nullptr);
  // Bounds the wait for the bus thread: if it never runs, the check after the loop fails instead
  // of the test hanging.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (network->CycleCount() < 5 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_GE(network->CycleCount(), 5u);

  EXPECT_EQ(controller.Load("").error, 0) << "loading again keeps the open device";
  EXPECT_EQ(controller.network(), network);

  controller.Unload();
  EXPECT_EQ(controller.network(), nullptr);
  // The network fetched before the unload is still used here; a bus thread that kept running would
  // move the count past this value during the pause.
  const uint64_t stopped_at = network->CycleCount();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(network->CycleCount(), stopped_at);
  // With the bus stopped no cycle would come to complete the request, so it has to return an error
  // rather than wait.
  EXPECT_EQ(network->RequestAlState(8), zsim::sdk_error::kDeviceNotLoaded);
}

TEST(Controller, BadFileLeavesNoDeviceAndExplainsItself) {
  zsim::Controller controller;
  ConfigFile file(R"({"mode": "stepped", "slaves": [{"type": "io", "inputs": "high"}]})");
  const zsim::LoadOutcome outcome = controller.Load(file.path());
  EXPECT_EQ(outcome.error, zsim::sdk_error::kBadConfiguration);
  EXPECT_EQ(outcome.config_error, file.path() +
                                      ": slaves[0].inputs: \"high\" is not an integer "
                                      "(write a number or a hexadecimal string such "
                                      "as \"0x6040\")");
  EXPECT_EQ(controller.last_config_error(), outcome.config_error);
  EXPECT_EQ(controller.network(), nullptr);
}

TEST(Controller, InjectedLoadFailureReturnsItsCodeWithoutAComplaint) {
  zsim::Controller controller;
  // The file itself is valid, so the configured code comes back unchanged and there is no text to
  // report.
  ConfigFile file(R"({"faults": {"load_device_error": -5}})");
  const zsim::LoadOutcome outcome = controller.Load(file.path());
  EXPECT_EQ(outcome.error, -5);
  EXPECT_EQ(outcome.config_error, "");
  EXPECT_EQ(controller.network(), nullptr);
}

}  // namespace
