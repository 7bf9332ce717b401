// A sequence file: the tool's commands, one per line (or several separated by ';'), '#' starts a
// comment. Every line is checked before anything runs; the commands then run in one session on
// the network, in order, and the first failure stops the sequence with its line number.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/exit_status.h"
#include "cli/session.h"
#include "cli/streams.h"

namespace vexo_cli {

struct SequenceStep {
  int line = 0;
  Command command;
};

// Reads and checks the whole sequence; a line that is not understood is reported as
// "<name>:<line>: <what is wrong>" with the usage line, and the result is kBadArguments.
ExitStatus LoadSequence(std::istream& in, const std::string& name, bool json,
                        std::vector<SequenceStep>& steps, std::ostream& err);

ExitStatus RunSequence(const std::vector<SequenceStep>& steps, const std::string& name,
                       const NetworkSession& session, Streams& streams);

}  // namespace vexo_cli
