// One session on the network around what the program runs: the library loaded, the network
// brought up, the run, and the network closed again on every path; what the controller library
// shows in a box goes to the error stream meanwhile.
#pragma once

#include <functional>
#include <string>

#include "cli/drive_io/exit_status.h"
#include "cli/drive_io/network_session.h"
#include "cli/output/streams.h"

namespace vexo_cli {

// library empty: the default lookup. A stop asked for during bring-up ends the session before
// run is called.
ExitStatus InSession(const std::string& library, Streams& streams,
                     const std::function<ExitStatus(const NetworkSession&)>& run);

}  // namespace vexo_cli
