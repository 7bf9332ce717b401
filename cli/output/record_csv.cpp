/*
 * Holds the recording's column names and formats its rows. The header and the format in
 * RecordCsvRow must list the same fields in the same order, since RecordCsvColumn looks at the
 * header alone.
 */
#include "cli/output/record_csv.h"

#include <cstdio>
#include <sstream>

#include "cia402/hex_word.h"

namespace vexo_cli {

const char* const kRecordCsvHeader =
    "time_ms,axis,control_word,status_word,mode,mode_display,target_position,target_velocity,"
    "position_actual,velocity_actual";

int RecordCsvColumn(const std::string& name) {
  std::istringstream header(kRecordCsvHeader);
  std::string field;
  // Counting starts at 1, so "axis" gives 2.
  for (int column = 1; std::getline(header, field, ','); ++column) {
    if (field == name) return column;
  }
  return 0;
}

std::string RecordCsvRow(uint64_t micros, int32_t axis, const ImageSample& sample) {
  char row[200];
  // The remainder is padded to three digits: 5007 microseconds become 5.007, where an unpadded 7
  // would read as 5.7.
  std::snprintf(
      row, sizeof(row), "%llu.%03llu,%d,%s,%s,%d,%d,%ld,%ld,%ld,%ld",
      static_cast<unsigned long long>(micros / 1000),
      static_cast<unsigned long long>(micros % 1000), static_cast<int>(axis),
      cia402::HexWord(sample.control_word).c_str(), cia402::HexWord(sample.status_word).c_str(),
      static_cast<int>(sample.mode), static_cast<int>(sample.mode_display),
      static_cast<long>(sample.target_position), static_cast<long>(sample.target_velocity),
      static_cast<long>(sample.position_actual), static_cast<long>(sample.velocity_actual));
  return row;
}

}  // namespace vexo_cli
