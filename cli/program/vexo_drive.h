// vexo-drive as a function: the program's arguments and streams in, its exit status out, so that
// the tests run it in-process on the virtual clock.
#pragma once

#include <string>
#include <vector>

#include "cli/output/streams.h"

namespace vexo_cli {

// args without the program name. Loads the controller library, brings the network up, runs the
// command (or the sequence) and closes the network again on every path.
int RunVexoDrive(const std::vector<std::string>& args, Streams& streams);

}  // namespace vexo_cli
