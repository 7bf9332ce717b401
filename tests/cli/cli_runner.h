// Runs vexo-drive in-process against the simulated controller in stepped mode, capturing what it
// writes.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/program/vexo_drive.h"
#include "tests/support/sim_harness.h"

namespace clitest {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline CliRun RunCli(const std::vector<std::string>& args, const std::string& input = {},
                     bool terminal = false) {
  std::ostringstream out;
  std::ostringstream err;
  std::istringstream in(input);
  vexo_cli::Streams streams{out, err, &in, terminal};
  CliRun run;
  run.status = vexo_cli::RunVexoDrive(args, streams);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// The tool brings the network up itself; the harness only provides the stepped bus, the virtual
// clock and the configuration.
inline simtest::SimHarness::Options ToolOwnsTheNetwork() {
  simtest::SimHarness::Options options;
  options.open_network = false;
  options.capture_boxes = false;
  return options;
}

}  // namespace clitest
