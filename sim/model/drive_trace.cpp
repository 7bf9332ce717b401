/*
 * Writes a CSV trace, one row per Record call. The constructor opens the file and writes the
 * header, whose column order Record must match; rows collect in a large memory buffer until it
 * fills, Flush is called or the destructor closes the file.
 */
#include "sim/model/drive_trace.h"

#include <cerrno>
#include <cstring>

#include "sim/model/config_document.h"

namespace zsim {

DriveTrace::DriveTrace(const std::string& file, std::vector<int> axes)
    : axes_(std::move(axes)), buffer_(1 << 16) {
  file_ = std::fopen(file.c_str(), "w");
  if (file_ == nullptr) {
    throw TraceFileError("cannot write the trace file " + QuoteForMessage(file) + ": " +
                         std::strerror(errno));
  }
  // Must come before the first write, and the buffer must outlive the stream; the destructor's
  // body closes the file before buffer_ is destroyed.
  std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
  std::fputs(
      "time_ms,cycle,axis,control_word,status_word,mode,position_demand,position_actual,"
      "velocity_demand,velocity_actual\n",
      file_);
}

DriveTrace::~DriveTrace() {
  if (file_ != nullptr) std::fclose(file_);
}

void DriveTrace::Record(uint64_t cycle, uint32_t cycle_micros, int axis, const TraceRow& row) {
  // Cycle 1500 at 250 microseconds gives 375.000 ms.
  const double time_ms = static_cast<double>(cycle) * cycle_micros / 1000.0;
  std::fprintf(file_, "%.3f,%llu,%d,0x%04X,0x%04X,%d,%d,%d,%d,%d\n", time_ms,
               static_cast<unsigned long long>(cycle), axis, row.control_word, row.status_word,
               row.mode, row.position_demand, row.position_actual, row.velocity_demand,
               row.velocity_actual);
}

void DriveTrace::Flush() {
  std::fflush(file_);
}

}  // namespace zsim
