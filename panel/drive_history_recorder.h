// Keeps the drive history while the panel runs, whether or not a window shows it: every fault
// (status-word bit 3) and warning (bit 7) that rises or clears on any of the six drive axes, and
// every message box the program shows.
//
// Its owner calls Sample at least every 100 ms from a timer of its own. Sampling reads the six
// status words straight from the drive's input image, through the record views it took once when
// it started, so a sample makes no call of the controller library at all: the panel's own refresh
// and handlers meet exactly the calls they always made, whenever a sample runs. Only a rising edge
// costs one SDO read, of that axis's error code (0x603F); a clearing edge keeps the code that rose.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "cia402/cia402.h"
#include "drive/six_axis_drive.h"
#include "panel/drive_history.h"
#include "platform/winapi/message_box.h"

class DriveHistoryRecorder {
 public:
  using WallClock = std::string (*)();

  // Starts recording the program's message boxes at once (until destroyed).
  DriveHistoryRecorder(const SixAxisDrive& drive, DriveHistory& history,
                       WallClock wall_clock = &UtcWallClockNow);
  ~DriveHistoryRecorder();
  DriveHistoryRecorder(const DriveHistoryRecorder&) = delete;
  DriveHistoryRecorder& operator=(const DriveHistoryRecorder&) = delete;

  // One look at the six status words. A drive without input image is looked for again next time.
  void Sample();

  // What the last sample saw of drive axis 1-6; none before a sample could read it.
  std::optional<uint16_t> StatusWord(int32_t axis) const;
  // The status word of drive axis 1-6 now, through the record view taken once (no call of the
  // controller library once it has been taken); none without an input image.
  std::optional<uint16_t> LiveStatusWord(int32_t axis);

 private:
  void RecordEdge(int32_t axis, HistoryEvent event, uint16_t status_word);

  const SixAxisDrive& drive_;
  DriveHistory& history_;
  WallClock wall_clock_;
  std::array<std::optional<AxisInputImage>, cia402::kAxisCount> inputs_;
  // Zero before the first sample, so a fault or warning present at the start is recorded as risen.
  std::array<uint16_t, cia402::kAxisCount> last_{};
  std::array<bool, cia402::kAxisCount> seen_{};
  std::array<std::optional<uint16_t>, cia402::kAxisCount> risen_code_;
  platform::MessageBoxPresenter previous_presenter_;
};
