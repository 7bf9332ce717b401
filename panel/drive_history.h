// What happened while the panel ran, for the Drive Diagnosis window: every fault and warning that
// rose or cleared on a drive axis, and every message box the panel showed, with the wall-clock
// time. It keeps the latest 1,000 entries and counts the older ones it dropped. Entries may come
// from another thread (a controller library shows its boxes from its own), so every access is
// locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

enum class HistoryEvent : uint8_t {
  kFaultRose,
  kFaultCleared,
  kWarningRose,
  kWarningCleared,
  kMessageBox,
  kLeftOperational,
  kBackInOperational,
};

struct HistoryEntry {
  // Local wall-clock time, ISO 8601 with its offset from UTC: "2026-12-18T03:50:01.123+01:00".
  std::string time;
  HistoryEvent event = HistoryEvent::kMessageBox;
  int32_t axis = 0;  // drive axis 1-6; 0 for a message box or the drive as a whole
  std::optional<uint16_t> status_word;
  std::optional<uint16_t> error_code;  // 0x603F, where it could be read
  std::string text;  // the box's text; why the drive left Operational; empty for an edge
};

// "fault rose", "warning cleared", "message box", "drive left Operational"
const char* EventName(HistoryEvent event);

// One line for the history list, the time of day with its zone: "17:55:01.123 UTC+01:00  axis 1
// fault rose  status word 0x0218  error code 0x8611 following error", or the box's text.
std::string DescribeEntry(const HistoryEntry& entry);

class DriveHistory {
 public:
  static constexpr std::size_t kCapacity = 1000;

  void Add(HistoryEntry entry);

  // Oldest first.
  std::vector<HistoryEntry> Entries() const;
  // How many older entries were dropped to keep kCapacity.
  uint64_t Dropped() const;
  // Grows with every entry added, so a window redraws its list only when something happened.
  uint64_t Revision() const;

  // time_iso8601_local,event,axis,status_word,error_code,error_text,text: one line per entry,
  // text quoted as CSV needs it.
  std::string Csv() const;
  // Written through a temporary file and a rename: a failed save leaves an earlier file as it was.
  bool SaveCsv(const std::string& path, std::string& reason) const;

 private:
  mutable std::mutex mutex_;
  std::deque<HistoryEntry> entries_;
  uint64_t dropped_ = 0;
  uint64_t revision_ = 0;
};

// `unix_ms` (milliseconds since 1970-01-01 UTC) as local time `offset_seconds` east of UTC, in
// ISO 8601 to the millisecond with the offset: "2026-12-18T03:50:01.123+01:00".
std::string IsoLocalTime(int64_t unix_ms, int32_t offset_seconds);
// The current wall-clock time so, in the local zone at that moment.
std::string LocalWallClockNow();
// The same for `millis_ago` milliseconds before now.
std::string LocalWallClockBefore(uint64_t millis_ago);
