// A CSV record of chosen axes of the simulated drive, one row per axis and bus cycle, for people
// who would rather look at a plot (tools/plot_trace.sh) than read status words.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "sim/model/configuration/config_error.h"

namespace zsim {

// The trace file cannot be written; the text says why, and the caller adds where it was named.
class TraceFileError : public ConfigError {
 public:
  using ConfigError::ConfigError;
};

struct TraceRow {
  uint16_t control_word;
  uint16_t status_word;
  int8_t mode;
  int32_t position_demand;
  int32_t position_actual;
  int32_t velocity_demand;
  int32_t velocity_actual;
};

class DriveTrace {
 public:
  // Creates (truncates) the file and writes the header. Throws TraceFileError when it cannot.
  DriveTrace(const std::string& file, std::vector<int> axes);
  ~DriveTrace();
  DriveTrace(const DriveTrace&) = delete;
  DriveTrace& operator=(const DriveTrace&) = delete;

  const std::vector<int>& Axes() const { return axes_; }
  // Adds a row in memory; it reaches the file with the next Flush. Cheap enough for the cycle.
  void Record(uint64_t cycle, uint32_t cycle_micros, int axis, const TraceRow& row);
  // Writes the rows recorded so far. May run on another thread than Record, and is meant to run
  // outside the bus cycle, since a write to a file can take any time.
  void Flush();

 private:
  std::FILE* file_ = nullptr;
  std::vector<int> axes_;
  std::mutex pending_mutex_;  // guards pending_ between Record and Flush
  std::string pending_;
  std::mutex file_mutex_;  // one Flush at a time
};

}  // namespace zsim
