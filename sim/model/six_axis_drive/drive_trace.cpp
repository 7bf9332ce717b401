/*
 * Collects trace rows as CSV text in memory and writes them to the file in batches, so that the
 * thread running the bus cycle never waits for the disk. Record only appends to the pending text,
 * and Flush takes that text away and writes it.
 */
#include "sim/model/six_axis_drive/drive_trace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sim/model/configuration/config_document.h"

namespace zsim {

DriveTrace::DriveTrace(const std::string& file, std::vector<int> axes) : axes_(std::move(axes)) {
  file_ = std::fopen(file.c_str(), "w");
  if (file_ == nullptr) {
    throw TraceFileError("cannot write the trace file " + QuoteForMessage(file) + ": " +
                         std::strerror(errno));
  }
  std::fputs(
      "time_ms,cycle,axis,control_word,status_word,mode,position_demand,position_actual,"
      "velocity_demand,velocity_actual\n",
      file_);
}

DriveTrace::~DriveTrace() {
  Flush();
  std::fclose(file_);
}

void DriveTrace::Record(uint64_t cycle, uint32_t cycle_micros, int axis, const TraceRow& row) {
  // Worked out from the cycle number, not summed up: cycle 250 at 2000 us gives 500.000 ms.
  const double time_ms = static_cast<double>(cycle) * cycle_micros / 1000.0;
  char line[160];
  const int length = std::snprintf(line, sizeof line, "%.3f,%llu,%d,0x%04X,0x%04X,%d,%d,%d,%d,%d\n",
                                   time_ms, static_cast<unsigned long long>(cycle), axis,
                                   row.control_word, row.status_word, row.mode, row.position_demand,
                                   row.position_actual, row.velocity_demand, row.velocity_actual);
  if (length <= 0) return;
  std::lock_guard lock(pending_mutex_);
  pending_.append(line, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - 1));
}

void DriveTrace::Flush() {
  // Held for the whole call, so that batches reach the file in the order they were taken. The
  // pending lock below covers only the swap, so Record need not wait for fwrite.
  std::lock_guard file_lock(file_mutex_);
  std::string rows;
  {
    std::lock_guard lock(pending_mutex_);
    rows.swap(pending_);
  }
  if (!rows.empty()) std::fwrite(rows.data(), 1, rows.size(), file_);
  std::fflush(file_);
}

}  // namespace zsim
