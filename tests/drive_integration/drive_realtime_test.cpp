// The drive access with the simulated controller's bus thread running on the system clock: the
// program writes and reads the process image while the bus exchanges it (run under
// ThreadSanitizer too). Every wait is bounded.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "cia402/cia402.h"
#include "drive/six_axis_drive.h"
#include "platform/winapi/clock.h"
#include "sdk/sdk_entry_table.h"
#include "sdk/sdk_loader.h"
#include "tests/support/environment.h"
#include "tests/support/sim_harness.h"

namespace {

// The simulated controller in real-time mode, brought up by the program's own bring-up.
class RealtimeNetwork {
 public:
  RealtimeNetwork() {
    auto config = simtest::SimHarness::DefaultConfig();
    config["mode"] = "realtime";
    path_ =
        (std::filesystem::temp_directory_path() /
         ("drive_realtime_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
          "_" + std::to_string(timeGetTime()) + ".json"))
            .string();
    std::ofstream(path_) << config.dump(2);
    test_support::SetEnvironmentVariableTo("ZERKA_SIM_CONFIG", path_.c_str());
    open_result_ = OpenNetwork();
  }
  ~RealtimeNetwork() {
    CloseNetwork();
    // The library is gone; no slot may keep pointing into it.
    for (const SdkEntry* entry = SdkEntryTable; entry->slot != nullptr; ++entry) {
      entry->slot->Assign(nullptr);
    }
    test_support::RemoveEnvironmentVariable("ZERKA_SIM_CONFIG");
    std::remove(path_.c_str());
  }
  RealtimeNetwork(const RealtimeNetwork&) = delete;
  RealtimeNetwork& operator=(const RealtimeNetwork&) = delete;

  int32_t open_result() const { return open_result_; }

 private:
  std::string path_;
  int32_t open_result_ = 0;
};

bool WaitFor(const std::function<bool()>& condition, uint32_t max_millis) {
  const uint32_t start = timeGetTime();
  while (!condition()) {
    if (timeGetTime() - start > max_millis) return false;
    Sleep(2);
  }
  return true;
}

TEST(DriveRealtime, AbsoluteMoveReachesItsTargetWhileTheBusThreadRuns) {
  RealtimeNetwork network;
  ASSERT_EQ(network.open_result(), 1);
  const SixAxisDrive drive;
  ASSERT_EQ(drive.GetAxisCount(), 6);

  auto status = [&] {
    uint16_t value = 0;
    EXPECT_EQ(drive.StGetMotFlag(1, &value, nullptr), 1);
    return value;
  };
  int32_t err = 0;
  ASSERT_EQ(drive.SetSpeedEnv(1, 40000, 400000, 400000, &err), 1) << err;
  ASSERT_EQ(drive.SetSvon(1, 1, &err), 1);
  ASSERT_TRUE(WaitFor(
      [&] { return cia402::DecodePowerState(status()) == cia402::PowerState::kOperationEnabled; },
      2000));

  ASSERT_EQ(drive.MoveToStart(1, 6000, &err), 1) << err;
  int32_t position = 0;
  EXPECT_TRUE(WaitFor(
      [&] {
        EXPECT_EQ(drive.StGetPosition(1, 1, &position, &err), 1) << err;
        return std::abs(position - 6000) <= 10 && (status() & cia402::sw::kTargetReached) != 0;
      },
      5000))
      << "feedback position " << position;
}

}  // namespace
