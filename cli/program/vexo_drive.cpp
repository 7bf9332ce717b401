#include "cli/program/vexo_drive.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cli/commands/dispatch.h"
#include "cli/grammar/command_line.h"
#include "cli/program/exit_status.h"
#include "cli/program/interrupt.h"
#include "cli/program/sequence.h"
#include "cli/program/sequence_check.h"
#include "cli/program/session.h"
#include "platform/winapi/message_box.h"

namespace vexo_cli {
namespace {

// What the controller library shows in a box (a configuration error of the simulated controller,
// for instance) goes to standard error: a command-line tool has nobody to click OK.
class ScopedBoxesToStream {
 public:
  explicit ScopedBoxesToStream(std::ostream& err)
      : previous_(platform::SetMessageBoxPresenter([&err](const platform::MessageBoxRequest& box) {
          err << box.text << '\n' << std::flush;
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
  // What a code means needs no controller: the network stays untouched.
  if (command.kind == CommandKind::kExplain) {
    return ExecuteCommand(command, NetworkSession(), streams);
  }

  // A sequence file is read and checked whole before the network is touched.
  std::vector<SequenceStep> steps;
  const bool from_input = command.kind == CommandKind::kRun && command.file == "-";
  if (from_input && streams.in == nullptr) {
    streams.err << "-: no standard input\n";
    return ExitStatus::kBadArguments;
  }
  if (command.kind == CommandKind::kRun && !from_input) {
    std::error_code ignored;
    if (std::filesystem::is_directory(command.file, ignored)) {
      streams.err << command.file << ": cannot be opened: it is a directory\n";
      return ExitStatus::kBadArguments;
    }
    errno = 0;
    std::ifstream file(command.file);
    if (!file) {
      const int reason = errno;
      streams.err << command.file << ": cannot be opened"
                  << (reason != 0 ? std::string(": ") + std::strerror(reason) : std::string())
                  << '\n';
      return ExitStatus::kBadArguments;
    }
    if (const ExitStatus loaded =
            LoadSequence(file, command.file, command.json, steps, streams.err);
        loaded != ExitStatus::kSuccess) {
      return loaded;
    }
  }

  ScopedBoxesToStream boxes(streams.err);
  NetworkSession session;
  if (const ExitStatus opened = session.Open(parsed.library, streams.err);
      opened != ExitStatus::kSuccess) {
    return opened;
  }
  // A stop asked for while the network came up ends the run before a single command goes out.
  if (InterruptRequested()) {
    streams.err << "stopped during bring-up: no command was sent\n";
    session.Close();
    return ExitStatus::kInterrupted;
  }
  ExitStatus status = ExitStatus::kSuccess;
  if (from_input) {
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
  const ExitStatus status = Run(args, streams);
  // A run that a stop request ended reports which one, as a shell reports the signal.
  if (status == ExitStatus::kInterrupted) return ExitStatusFor(CurrentStopRequest());
  return ToInt(status);
}

}  // namespace vexo_cli
