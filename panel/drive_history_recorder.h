// Keeps the drive history while the panel runs, whether or not a window shows it: every fault
// (status-word bit 3) and warning (bit 7) that rises or clears on any of the six drive axes, the
// drive leaving Operational and coming back, and every message box the operator sees: the
// program's own, and those the controller library shows by itself on the window thread (on
// Windows through user32, which the program does not call: ForeignMessageBoxWatch sees them).
//
// The edges are found by the image acquisition, on every 10 ms sample, on its own thread; the
// recorder takes them on the window thread (Drain, from a timer of its owner) and only adds what
// needs the controller library: a rising edge costs one SDO read, of that axis's error code
// (0x603F), made here because the library is called on the window thread and a read may wait a
// second; a clearing edge keeps the code that rose. An edge keeps the time it was seen, however
// late the window thread takes it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "cia402/cia402.h"
#include "drive/image_acquisition.h"
#include "drive/six_axis_drive.h"
#include "panel/drive_history.h"
#include "platform/winapi/foreign_message_boxes.h"
#include "platform/winapi/message_box.h"

class DriveHistoryRecorder {
 public:
  // The wall-clock text of a moment `millis_ago` milliseconds before now.
  using WallClock = std::string (*)(uint64_t millis_ago);

  // Starts recording the message boxes at once (until destroyed). Made on the window thread.
  DriveHistoryRecorder(const SixAxisDrive& drive, const drive::ImageAcquisition& acquisition,
                       DriveHistory& history, WallClock wall_clock = &LocalWallClockBefore);
  ~DriveHistoryRecorder();
  DriveHistoryRecorder(const DriveHistoryRecorder&) = delete;
  DriveHistoryRecorder& operator=(const DriveHistoryRecorder&) = delete;

  // On the window thread: records the events the acquisition found since the last call.
  void Drain();

  // The status word of drive axis 1-6 in the latest valid sample; none while there is none.
  std::optional<uint16_t> StatusWord(int32_t axis) const;
  // Why there is none: the latest sample's state in words ("drive not in Operational").
  std::string WhyNoStatusWord() const;
  // The error code read at the last rising edge of drive axis 1-6, and how many rising edges
  // were recorded for it (so a window sees that a new code was read).
  std::optional<uint16_t> RisenCode(int32_t axis) const;
  uint64_t RisingEdges(int32_t axis) const;

 private:
  void Record(const drive::DriveEvent& event);
  void RecordBox(const std::string& text);

  const SixAxisDrive& drive_;
  const drive::ImageAcquisition& acquisition_;
  DriveHistory& history_;
  WallClock wall_clock_;
  uint64_t event_cursor_ = 0;
  std::array<std::optional<uint16_t>, cia402::kAxisCount> risen_code_;
  std::array<uint64_t, cia402::kAxisCount> rising_edges_{};
  platform::MessageBoxPresenter previous_presenter_;
  platform::ForeignMessageBoxWatch foreign_boxes_;
};
