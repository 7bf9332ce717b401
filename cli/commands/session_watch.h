// The panel's refresh as a stream: one line per axis and period, CSV or JSON lines, paced on the
// program's clock, for a duration or until Ctrl-C.
#pragma once

#include "cli/commands/command.h"
#include "cli/drive_io/exit_status.h"
#include "cli/drive_io/network_session.h"
#include "cli/output/streams.h"

namespace vexo_cli {

// The CSV header line (without its line end).
extern const char* const kWatchCsvHeader;

ExitStatus Watch(const Command& command, const NetworkSession& session, Streams& streams);

}  // namespace vexo_cli
