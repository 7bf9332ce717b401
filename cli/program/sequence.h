// A sequence: the tool's commands, one per line (or several separated by ';'), '#' starts a
// comment. The commands run in one session on the network, in order, and the first failure stops
// the sequence with its line number. A file is checked whole before anything runs; standard input
// runs each line as it arrives, so a person (or another program) can drive one session line by
// line.
#pragma once

#include <fstream>
#include <istream>
#include <string>
#include <vector>

#include "cli/commands/command.h"
#include "cli/drive_io/exit_status.h"
#include "cli/drive_io/network_session.h"
#include "cli/output/streams.h"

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

// "-" names standard input; false, told on err, when there is none.
bool HaveStandardInput(const std::string& name, const Streams& streams);
// A sequence file opened to read; a directory, or a file that cannot be opened, is told on err
// with the system's reason.
bool OpenSequenceFile(const std::string& name, std::ifstream& file, std::ostream& err);

// run FILE, run - and run --check FILE: a file is read and checked whole before the network is
// touched (--check then ends), standard input runs each line as it arrives; library as for any
// command.
ExitStatus RunSequenceCommand(const Command& command, const std::string& library, Streams& streams);

}  // namespace vexo_cli
