// The drive access with the simulated controller's bus thread running on the system clock: the
// program writes and reads the process image while the bus exchanges it, and the image
// acquisition samples it on its own thread while a window thread's readers (the history's
// recorder, the Scope's memory and plot) take what it found (run under ThreadSanitizer too).
// Every wait is bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cia402/cia402.h"
#include "drive/image_acquisition.h"
#include "drive/six_axis_drive.h"
#include "panel/drive_history_recorder.h"
#include "panel/scope/scope_view.h"
#include "platform/winapi/clock.h"
#include "sdk/sdk_entry_table.h"
#include "sdk/sdk_loader.h"
#include "tests/support/environment.h"
#include "tests/support/sim_harness.h"

namespace {

// The simulated controller in real-time mode, brought up by the program's own bring-up.
class RealtimeNetwork {
 public:
  explicit RealtimeNetwork(nlohmann::json config = simtest::SimHarness::DefaultConfig()) {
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

// The window thread is held for 2 s (a blocking SDO read, a box): the acquisition's thread goes
// on sampling, so once the window thread is back it finds a sample for every deadline of the
// block and the fault that rose meanwhile, with its code read once on the window thread.
TEST(ImageAcquisitionRealtime, AWindowThreadHeldForTwoSecondsLosesNoSample) {
  auto config = simtest::SimHarness::DefaultConfig();
  config["slaves"][3]["drive"]["faults"] = {{{"axis", 1}, {"cycle", 1500}, {"code", "0x8611"}}};
  RealtimeNetwork network(config);
  ASSERT_EQ(network.open_result(), 1);
  const SixAxisDrive drive;
  ASSERT_EQ(drive.GetAxisCount(), 6);
  ASSERT_NE(drive.GetInputImageWrites(), nullptr)
      << "the simulated controller counts its writes of the image, which the samples rely on";
  drive::ImageAcquisition acquisition;
  acquisition.Start(drive);
  DriveHistory history;
  DriveHistoryRecorder recorder(drive, acquisition, history);

  // What the panel's timers do on the window thread: the link check and the history, and the
  // Scope's memory and one plot of it.
  uint64_t cursor = acquisition.NextSampleNumber();
  uint64_t lost = 0;
  std::vector<drive::AcquiredSample> taken;
  scope::SampleRing ring;
  scope::ViewSettings view;
  view.shown[0] = true;
  auto window_tick = [&] {
    acquisition.CheckLink();
    recorder.Drain();
    const std::size_t before = taken.size();
    lost += acquisition.CopySamples(cursor, taken);
    for (std::size_t i = before; i < taken.size(); ++i) {
      scope::Sample sample;
      sample.time_ms = taken[i].time_us / 1000;
      sample.valid = taken[i].state == drive::SampleState::kValid;
      sample.position[0] = taken[i].image.Axis(1).position_actual;
      ring.Push(sample);
    }
    if (!ring.Empty()) {
      view.window.end_ms = ring.Newest().time_ms;
      EXPECT_EQ(scope::BuildPlot(ring, scope::Quantity::kPosition, view, 800).traces.size(), 1u);
    }
    return true;
  };
  ASSERT_TRUE(WaitFor([&] { return window_tick() && taken.size() >= 5; }, 2000));

  platform::SystemClock clock;
  const uint64_t block_start_us = clock.NowMicros();
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the window thread held
  const uint64_t block_end_us = clock.NowMicros();
  ASSERT_TRUE(
      WaitFor([&] { return window_tick() && taken.back().time_us > block_end_us + 20'000; }, 2000));
  ASSERT_TRUE(WaitFor([&] { return window_tick() && !history.Entries().empty(); }, 2000))
      << "the fault rose during the block";

  EXPECT_EQ(lost, 0u) << "the 120 s ring holds the block many times over";
  std::size_t in_block = 0;
  std::size_t missed = 0;
  uint64_t widest_step_us = 0;
  for (std::size_t i = 1; i < taken.size(); ++i) {
    const uint64_t time = taken[i].time_us;
    if (time < block_start_us || time > block_end_us) continue;
    ++in_block;
    if (taken[i].state == drive::SampleState::kMissed) ++missed;
    widest_step_us = std::max(widest_step_us, time - taken[i - 1].time_us);
  }
  EXPECT_GE(in_block, 198u) << "a sample or a marked gap for each 10 ms deadline";
  EXPECT_LE(widest_step_us, 20'000u) << "no deadline left out";
  // Deadlines the system itself made the thread miss (a loaded machine) are marked, not lost;
  // the block of the window thread makes none.
  EXPECT_LT(missed, in_block / 10) << missed << " of " << in_block;

  const std::vector<HistoryEntry> entries = history.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].event, HistoryEvent::kFaultRose);
  EXPECT_EQ(entries[0].axis, 1);
  EXPECT_EQ(entries[0].error_code, std::optional<uint16_t>(0x8611));
  acquisition.Stop();
}

}  // namespace
