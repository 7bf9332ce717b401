// The commands that act on the network, each in the panel's manner: the same SixAxisDrive
// operations, the same failure texts.
#pragma once

#include "cli/commands/command.h"
#include "cli/drive_io/exit_status.h"
#include "cli/drive_io/network_session.h"
#include "cli/output/streams.h"

namespace vexo_cli {

// Runs one command on an open session (every kind but run).
ExitStatus ExecuteCommand(const Command& command, const NetworkSession& session, Streams& streams);

}  // namespace vexo_cli
