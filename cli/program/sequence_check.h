// run --check: a sequence read, parsed and resolved without touching the network. Resolved means
// that every parameter file it loads or compares can be read and is one (or is saved by an
// earlier line), and that every file it records into has a directory to go to.
#pragma once

#include "cli/commands/command.h"
#include "cli/drive_io/exit_status.h"
#include "cli/output/streams.h"

namespace vexo_cli {

// command is the run command (its file, - for standard input).
ExitStatus CheckSequenceFile(const Command& command, Streams& streams);

}  // namespace vexo_cli
