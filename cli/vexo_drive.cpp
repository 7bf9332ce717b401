/*
 * Takes one command line from parsing to exit status. Help, bad arguments and a check-only run end
 * before a session exists; otherwise a sequence file is loaded first, then the session is opened
 * and the command, the loaded steps or standard input is run on it. The interrupt handler
 * surrounds all of this.
 */
#include "cli/vexo_drive.h"

#include <fstream>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/interrupt.h"
#include "cli/sequence.h"
#include "cli/sequence_check.h"
#include "cli/session.h"
#include "platform/win32/message_box.h"

namespace vexo_cli {
namespace {

// What the controller library shows in a box (a configuration error of the simulated controller,
// for instance) goes to standard error: a command-line tool has nobody to click OK.
class ScopedBoxesToStream {
 public:
  // Keeps the presenter it replaces, for the destructor to put back. The lambda holds err by
  // reference, so the stream must outlive this object.
  explicit ScopedBoxesToStream(std::ostream& err)
      : previous_(platform::SetMessageBoxPresenter([&err](const platform::MessageBoxRequest& box) {
          err << box.text << '\n' << std::flush;
          // The mask drops icon and other flags, leaving the button set: MB_YESNO with a warning
          // icon is 0x34, masked 0x4. Such a question is answered No, every other box OK.
          return (box.type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
        })) {}
  ~ScopedBoxesToStream() { platform::SetMessageBoxPresenter(std::move(previous_)); }
  ScopedBoxesToStream(const ScopedBoxesToStream&) = delete;
  ScopedBoxesToStream& operator=(const ScopedBoxesToStream&) = delete;

 private:
  platform::MessageBoxPresenter previous_;
};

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
  if (command.kind == CommandKind::kRun && command.scripting.check_only) {
    return CheckSequenceFile(command, streams);
  }

  // A sequence file is read and checked whole before the network is touched.
  std::vector<SequenceStep> steps;
  const bool from_input = command.kind == CommandKind::kRun && command.file == "-";
  if (from_input && streams.in == nullptr) {
    streams.err << "-: no standard input\n";
    return ExitStatus::kBadArguments;
  }
  if (command.kind == CommandKind::kRun && !from_input) {
    std::ifstream file(command.file);
    if (!file) {
      streams.err << command.file << ": cannot be opened\n";
      return ExitStatus::kBadArguments;
    }
    if (const ExitStatus loaded =
            LoadSequence(file, command.file, command.json, steps, streams.err);
        loaded != ExitStatus::kSuccess) {
      return loaded;
    }
  }

  // Declared before the session and so destroyed after it: a box shown while the session is torn
  // down still reaches the error stream.
  ScopedBoxesToStream boxes(streams.err);
  NetworkSession session;
  if (const ExitStatus opened = session.Open(parsed.library, streams.err);
      opened != ExitStatus::kSuccess) {
    return opened;
  }
  ExitStatus status = ExitStatus::kSuccess;
  if (from_input) {
    // Standard input is not loaded beforehand as a file is, so its steps are first seen with the
    // session already open.
    status = RunSequenceStream(*streams.in, "-", command.json, session, streams);
  } else if (command.kind == CommandKind::kRun) {
    status = RunSequence(steps, command.file, session, streams);
  } else {
    status = ExecuteCommand(command, session, streams);
  }
  session.Close();
  return status;
}

}  // namespace

int RunVexoDrive(const std::vector<std::string>& args, Streams& streams) {
  ScopedInterruptHandler interrupt;
  return ToInt(Run(args, streams));
}

}  // namespace vexo_cli
