/*
 * Keeps a bounded, mutex-guarded record of drive events and renders it as list lines or CSV. Add
 * appends and drops the oldest entry once full, while Entries hands out a copy, so formatting and
 * file writing run without holding the lock. The time functions at the end produce the ISO 8601
 * text whose fixed layout DescribeEntry cuts apart.
 */
#include "panel/drive_history.h"

#include <chrono>
#include <cstdio>

#include "cia402/error_codes.h"
#include "platform/files/replacing_file.h"
#include "platform/winapi/local_time.h"

namespace {

std::string Hex16(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof(text), "0x%04X", static_cast<unsigned>(value));
  return text;
}

// A CSV field: quoted when it holds a separator, a quote or a line break, quotes doubled.
std::string CsvField(const std::string& text) {
  // Quotes inside are doubled and the whole is wrapped, so say "hi" becomes "say ""hi""".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

const char* EventName(HistoryEvent event) {
  switch (event) {
    case HistoryEvent::kFaultRose:
      return "fault rose";
    case HistoryEvent::kFaultCleared:
      return "fault cleared";
    case HistoryEvent::kWarningRose:
      return "warning rose";
    case HistoryEvent::kWarningCleared:
      return "warning cleared";
    case HistoryEvent::kMessageBox:
      return "message box";
    case HistoryEvent::kLeftOperational:
      return "drive left Operational";
    case HistoryEvent::kBackInOperational:
      return "drive back in Operational";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "event";
}

std::string DescribeEntry(const HistoryEntry& entry) {
  // The time of day and its zone are enough in a list that covers one session; the CSV keeps the
  // date.
  const std::size_t date_end = entry.time.find_first_of("T ");
  // Text without a T or blank has no date to strip and is kept whole.
  std::string line = date_end == std::string::npos ? entry.time : entry.time.substr(date_end + 1);
  constexpr std::size_t kTimeOfDay = 12;  // "17:55:01.123"
  // Whatever follows the twelve characters is the offset: 03:50:01.123+01:00 becomes 03:50:01.123
  // UTC+01:00.
  if (line.size() > kTimeOfDay)
    line = line.substr(0, kTimeOfDay) + " UTC" + line.substr(kTimeOfDay);
  if (entry.event == HistoryEvent::kMessageBox) return line + "  message box: " + entry.text;
  if (entry.event == HistoryEvent::kLeftOperational ||
      entry.event == HistoryEvent::kBackInOperational) {
    line += std::string("  ") + EventName(entry.event);
    return entry.text.empty() ? line : line + " (" + entry.text + ")";
  }
  line += "  axis " + std::to_string(entry.axis) + "  " + EventName(entry.event);
  if (entry.status_word) line += "  status word " + Hex16(*entry.status_word);
  if (entry.error_code) line += "  error code " + cia402::DescribeErrorCode(*entry.error_code);
  return line;
}

void DriveHistory::Add(HistoryEntry entry) {
  const std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
  // One entry comes in per call, so one removal restores the limit. Under the lock, revision_
  // equals the entries held plus dropped_; it still grows when a full history keeps its size.
  if (entries_.size() > kCapacity) {
    entries_.pop_front();
    ++dropped_;
  }
  ++revision_;
}

std::vector<HistoryEntry> DriveHistory::Entries() const {
  const std::lock_guard lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

uint64_t DriveHistory::Dropped() const {
  const std::lock_guard lock(mutex_);
  return dropped_;
}

uint64_t DriveHistory::Revision() const {
  const std::lock_guard lock(mutex_);
  return revision_;
}

std::string DriveHistory::Csv() const {
  std::string csv = "time_iso8601_local,event,axis,status_word,error_code,error_text,text\n";
  // The loop walks one snapshot, so entries added meanwhile are not in this export.
  for (const HistoryEntry& entry : Entries()) {
    csv += CsvField(entry.time) + ',' + EventName(entry.event) + ',';
    if (entry.axis != 0) csv += std::to_string(entry.axis);
    csv += ',';
    if (entry.status_word) csv += Hex16(*entry.status_word);
    csv += ',';
    if (entry.error_code) {
      csv += Hex16(*entry.error_code) + ',' + CsvField(cia402::ErrorCodeWords(*entry.error_code));
    } else {
      // Stands for the comma between error_code and error_text, so a row without a code still has
      // seven columns.
      csv += ',';
    }
    csv += ',' + CsvField(entry.text) + '\n';
  }
  return csv;
}

bool DriveHistory::SaveCsv(const std::string& path, std::string& reason) const {
  return platform::WriteFileReplacing(path, Csv(), reason);
}

std::string IsoLocalTime(int64_t unix_ms, int32_t offset_seconds) {
  using namespace std::chrono;
  // The text shows the offset in whole minutes, so the clock time is shifted by the same truncated
  // value and the two agree.
  const int32_t offset_minutes = offset_seconds / 60;
  const sys_time<milliseconds> local{milliseconds(unix_ms) + minutes(offset_minutes)};
  // Rounds down, so a time before 1970 falls on the earlier day and the time of day stays
  // non-negative.
  const auto day = floor<days>(local);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> time{local - day};
  // The sign is printed separately: -90 minutes gives 90 here, then -01:30.
  const int32_t offset = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  char text[40];
  std::snprintf(text, sizeof(text), "%04d-%02u-%02uT%02d:%02d:%02d.%03d%c%02d:%02d",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                static_cast<int>(time.subseconds().count()), offset_minutes < 0 ? '-' : '+',
                static_cast<int>(offset / 60), static_cast<int>(offset % 60));
  return text;
}

std::string LocalWallClockNow() {
  return LocalWallClockBefore(0);
}

std::string LocalWallClockBefore(uint64_t millis_ago) {
  using namespace std::chrono;
  const int64_t unix_ms =
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() -
      static_cast<int64_t>(millis_ago);
  // Rounds down for negative times too: -1 ms gives second -1, where plain division would give 0.
  const int64_t unix_seconds = unix_ms >= 0 ? unix_ms / 1000 : (unix_ms - 999) / 1000;
  // The offset is looked up for the moment described, not for now, as a clock change may lie
  // between them.
  return IsoLocalTime(unix_ms, platform::LocalUtcOffsetSeconds(unix_seconds));
}
