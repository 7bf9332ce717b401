// The history's recorder against the simulated drive: edges of the fault and warning bits on any
// axis as the image acquisition finds them, the error code read once per rising edge, the drive
// leaving Operational, and the program's boxes; the sampling itself calls nothing of the
// controller library, so the panel's handlers meet the calls they always made.
#include "panel/drive_history_recorder.h"

#include <gtest/gtest.h>

#include "platform/winapi/message_box.h"
#include "tests/support/sim_harness.h"

namespace {

using simtest::SimHarness;

nlohmann::json& Drive(nlohmann::json& config) {
  return config["slaves"][3];
}

std::string FixedTime(uint64_t /*millis_ago*/) {
  return "2026-12-17T17:55:01.123+01:00";
}

// How long before the recording each event happened, in the order recorded.
std::vector<uint64_t> g_ages;
std::string AgeTime(uint64_t millis_ago) {
  g_ages.push_back(millis_ago);
  return "t-" + std::to_string(millis_ago);
}

// The panel's timer: every 50 ms the link check and the recording, for `millis`.
void SampleFor(SimHarness& sim, drive::ImageAcquisition& acquisition,
               DriveHistoryRecorder& recorder, uint32_t millis) {
  for (uint32_t t = 0; t < millis; t += 50) {
    sim.AdvanceMillis(50);
    acquisition.CheckLink();
    recorder.Drain();
  }
}

TEST(DriveHistoryRecorder, RecordsAFaultOnceWithItsCodeAndCallsNothingMeanwhile) {
  auto config = SimHarness::DefaultConfig();
  Drive(config)["drive"]["faults"] = {{{"axis", 1}, {"cycle", 600}, {"code", "0x8611"}}};
  SimHarness sim(config);
  SixAxisDrive drive;
  ASSERT_EQ(drive.GetAxisCount(), 6);
  DriveHistory history;
  drive::ImageAcquisition acquisition;
  acquisition.Start(drive);  // takes the image's address and the AL state once
  DriveHistoryRecorder recorder(drive, acquisition, history, &FixedTime);
  int32_t error = 0;
  ASSERT_EQ(drive.SetSvon(1, 1, &error), 1);
  sim.ResetCallCounts();

  // The samples alone, without the window thread's link check.
  sim.AdvanceMillis(200);
  recorder.Drain();
  EXPECT_TRUE(history.Entries().empty());
  ASSERT_TRUE(recorder.StatusWord(1).has_value());
  EXPECT_EQ(*recorder.StatusWord(1) & 0x6F, 0x27) << "operation enabled before the fault";
  for (const char* entry : {"ecSlv_InPDO_GetBufPtr", "ecSlv_OutPDO_GetBufPtr", "ecSlv_ReadCoeSdo",
                            "ecSlv_WriteCoeSdo", "ecSlv_GetAlState_A"}) {
    EXPECT_EQ(sim.CallCount(entry), 0u) << entry;
  }

  SampleFor(sim, acquisition, recorder, 1000);
  const std::vector<HistoryEntry> entries = history.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].event, HistoryEvent::kFaultRose);
  EXPECT_EQ(entries[0].axis, 1);
  ASSERT_TRUE(entries[0].status_word.has_value());
  EXPECT_NE(*entries[0].status_word & 0x0008, 0);
  EXPECT_EQ(entries[0].error_code, std::optional<uint16_t>(0x8611));
  EXPECT_EQ(entries[0].time, FixedTime(0));
  EXPECT_EQ(sim.CallCount("ecSlv_ReadCoeSdo"), 1u) << "one read of 0x603F, on the edge";
  EXPECT_EQ(sim.CallCount("ecSlv_InPDO_GetBufPtr"), 0u);
  EXPECT_EQ(recorder.RisenCode(1), std::optional<uint16_t>(0x8611));
  EXPECT_EQ(recorder.RisingEdges(1), 1u);
}

// The recording runs late (the window thread was held for 700 ms): the edge keeps the time its
// sample saw it.
TEST(DriveHistoryRecorder, AnEdgeTakenLateKeepsTheTimeItWasSeen) {
  auto config = SimHarness::DefaultConfig();
  Drive(config)["drive"]["faults"] = {{{"axis", 2}, {"cycle", 300}, {"code", "0x8611"}}};
  SimHarness sim(config);
  SixAxisDrive drive;
  DriveHistory history;
  drive::ImageAcquisition acquisition;
  acquisition.Start(drive);
  DriveHistoryRecorder recorder(drive, acquisition, history, &AgeTime);
  g_ages.clear();
  // One bus cycle per millisecond: the fault rises this long after now.
  const double rises_in_ms = 300.0 - static_cast<double>(sim.CycleCount());
  sim.AdvanceMillis(1000);
  recorder.Drain();
  ASSERT_EQ(history.Entries().size(), 1u);
  EXPECT_EQ(history.Entries()[0].event, HistoryEvent::kFaultRose);
  ASSERT_EQ(g_ages.size(), 1u);
  // Seen by the first sample after it, 10 ms apart (and a cycle or two of the drive's own).
  EXPECT_NEAR(static_cast<double>(g_ages[0]), 1000.0 - rises_in_ms, 15.0);
}

// The drive drops off the bus: the samples after it are invalid and the history says when the
// drive left Operational; the acquisition finds no edge in the frozen image.
TEST(DriveHistoryRecorder, RecordsTheDriveLeavingOperational) {
  auto config = SimHarness::DefaultConfig();
  Drive(config)["faults"] = {{"drop_out_after_cycles", 500}};
  SimHarness sim(config);
  SixAxisDrive drive;
  DriveHistory history;
  drive::ImageAcquisition acquisition;
  acquisition.Start(drive);
  DriveHistoryRecorder recorder(drive, acquisition, history, &FixedTime);
  SampleFor(sim, acquisition, recorder, 1000);

  const std::vector<HistoryEntry> entries = history.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].event, HistoryEvent::kLeftOperational);
  EXPECT_EQ(entries[0].axis, 0);
  EXPECT_EQ(entries[0].text, "drive not in Operational");
  EXPECT_NE(DescribeEntry(entries[0]).find("drive left Operational (drive not in Operational)"),
            std::string::npos)
      << DescribeEntry(entries[0]);
  EXPECT_FALSE(recorder.StatusWord(1).has_value());
  EXPECT_EQ(recorder.WhyNoStatusWord(), "drive not in Operational");
}

TEST(DriveHistoryRecorder, RecordsAWarningRisingAndClearingOnAnotherAxis) {
  auto config = SimHarness::DefaultConfig();
  Drive(config)["drive"]["faults"] = {
      {{"axis", 5}, {"cycle", 300}, {"code", "0x4310"}, {"warning", true}}};
  SimHarness sim(config);
  SixAxisDrive drive;
  DriveHistory history;
  drive::ImageAcquisition acquisition;
  acquisition.Start(drive);
  DriveHistoryRecorder recorder(drive, acquisition, history, &FixedTime);
  SampleFor(sim, acquisition, recorder, 500);
  int32_t error = 0;
  ASSERT_EQ(drive.FaultReset(5, &error), 1);  // a warning ends with the reset edge
  SampleFor(sim, acquisition, recorder, 100);

  const std::vector<HistoryEntry> entries = history.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].event, HistoryEvent::kWarningRose);
  EXPECT_EQ(entries[1].event, HistoryEvent::kWarningCleared);
  for (const HistoryEntry& entry : entries) {
    EXPECT_EQ(entry.axis, 5);
    EXPECT_EQ(entry.error_code, std::optional<uint16_t>(0x4310)) << "the code that rose";
  }
  const std::string line = DescribeEntry(entries[0]);
  EXPECT_NE(line.find("axis 5  warning rose  status word 0x"), std::string::npos) << line;
  EXPECT_NE(line.find("error code 0x4310 excess drive temperature"), std::string::npos) << line;
}

TEST(DriveHistoryRecorder, RecordsEveryBoxAndPassesItOn) {
  SimHarness sim;
  SixAxisDrive drive;
  DriveHistory history;
  drive::ImageAcquisition acquisition;
  {
    DriveHistoryRecorder recorder(drive, acquisition, history, &FixedTime);
    EXPECT_EQ(
        platform::ShowMessageBox(nullptr, "SERVO-ON Fail! err_code = -1031", "Vexo_TestApp", MB_OK),
        IDOK);
  }
  platform::ShowMessageBox(nullptr, "after the panel", "Vexo_TestApp", MB_OK);

  const std::vector<HistoryEntry> entries = history.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].event, HistoryEvent::kMessageBox);
  EXPECT_EQ(entries[0].text, "SERVO-ON Fail! err_code = -1031");
  ASSERT_EQ(sim.boxes().size(), 2u) << "whoever showed boxes before still shows them";
  EXPECT_EQ(sim.boxes()[0].text, "SERVO-ON Fail! err_code = -1031");
}

}  // namespace
