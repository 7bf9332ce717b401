// A sequence: the tool's commands, one per line (or several separated by ';'), '#' starts a
// comment. The commands run in one session on the network, in order, and the first failure stops
// the sequence with its line number. A file is checked whole before anything runs; standard input
// runs each line as it arrives, so a person (or another program) can drive one session line by
// line.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "cli/grammar/command.h"
#include "cli/program/exit_status.h"
#include "cli/program/session.h"
#include "cli/program/streams.h"

namespace vexo_cli {

struct SequenceStep {
  int line = 0;
  Command command;
};

// Reads and checks the whole sequence; a line that is not understood is reported as
// "<name>:<line>: <what is wrong>" with the usage line, and the result is kBadArguments.
ExitStatus LoadSequence(std::istream& in, const std::string& name, bool json,
                        std::vector<SequenceStep>& steps, std::ostream& err);

// Reads standard input line by line, running each line's commands before reading the next.
ExitStatus RunSequenceStream(std::istream& in, const std::string& name, bool json,
                             const NetworkSession& session, Streams& streams);

ExitStatus RunSequence(const std::vector<SequenceStep>& steps, const std::string& name,
                       const NetworkSession& session, Streams& streams);

}  // namespace vexo_cli
