/*
 * Parses the arguments once and answers help and errors from the parse result, without loading the
 * controller library. A run command goes to the sequence code, a command that needs no network
 * runs at once, and the others run inside a session that InSession provides. RunVexoDrive wraps
 * this in the stop-request handler and turns the status into a number.
 */
#include "cli/program/vexo_drive.h"

#include "cli/drive_io/exit_status.h"
#include "cli/grammar/command_entry.h"
#include "cli/grammar/command_line.h"
#include "cli/program/dispatch.h"
#include "cli/program/in_session.h"
#include "cli/program/interrupt.h"
#include "cli/program/sequence.h"

namespace vexo_cli {
namespace {

ExitStatus Run(const std::vector<std::string>& args, Streams& streams) {
  const ParseResult parsed = ParseCommandLine(args, ParseContext::kProgram);
  if (parsed.outcome == ParseResult::Outcome::kHelp) {
    streams.out << parsed.text << std::flush;
    return ExitStatus::kSuccess;
  }
  if (parsed.outcome == ParseResult::Outcome::kError) {
    streams.err << "vexo-drive: " << parsed.text << '\n'
                << parsed.usage << '\n'
                << "Run with --help for more information.\n";
    return ExitStatus::kBadArguments;
  }
  const Command& command = parsed.command;
  // run is the program's own command: the others, in one session.
  if (command.kind == CommandKind::kRun) {
    return RunSequenceCommand(command, parsed.library, streams);
  }
  if (!EntryOfKind(command.kind).needs_network) {
    return ExecuteCommand(command, NetworkSession(), streams);
  }
  return InSession(parsed.library, streams, [&](const NetworkSession& session) {
    return ExecuteCommand(command, session, streams);
  });
}

}  // namespace

int RunVexoDrive(const std::vector<std::string>& args, Streams& streams) {
  // Stands before Run because, on Windows, its constructor clears a request left by an earlier run
  // in this process; its destructor releases a waiting close handler.
  ScopedInterruptHandler interrupt;
  const ExitStatus status = Run(args, streams);
  // A run that a stop request ended reports which one, as a shell reports the signal.
  if (status == ExitStatus::kInterrupted) return ExitStatusFor(CurrentStopRequest());
  return ToInt(status);
}

}  // namespace vexo_cli
