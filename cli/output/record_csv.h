// The CSV of record: one row per axis and sample, with the time since the recording began.
#pragma once

#include <cstdint>
#include <string>

#include "cli/drive_io/image_sample.h"

namespace vexo_cli {

extern const char* const kRecordCsvHeader;

// The 1-based column of a field of the header, as gnuplot counts; 0 when there is none.
int RecordCsvColumn(const std::string& name);

// One row without its line end; time in ms with microseconds.
std::string RecordCsvRow(uint64_t micros, int32_t axis, const ImageSample& sample);

}  // namespace vexo_cli
