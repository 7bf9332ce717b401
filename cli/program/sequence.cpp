/*
 * Parses command sequences and runs them in one network session. RunSequenceCommand picks the
 * path: a file goes through LoadSequence completely before InSession opens the network, while
 * standard input is parsed and run line by line by RunSequenceStream inside the open session. Both
 * paths share ParseLine and end in RunSequence, which hands each step to ExecuteCommand. The first
 * status other than success ends the run and is returned.
 */
#include "cli/program/sequence.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "cli/drive_io/stop_request.h"
#include "cli/grammar/command_line.h"
#include "cli/program/dispatch.h"
#include "cli/program/in_session.h"
#include "cli/program/sequence_check.h"

namespace vexo_cli {
namespace {

// Splits at whitespace only; quotes have no special meaning, so a word cannot contain a space.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  std::string word;
  while (stream >> word) words.push_back(word);
  return words;
}

// Parses one line into steps; a line not understood is reported with its number.
ExitStatus ParseLine(std::string text, int line, const std::string& name, bool json,
                     std::vector<SequenceStep>& steps, std::ostream& err) {
  // The comment is cut before the split at ';', so a semicolon after '#' starts no command. A '#'
  // inside a word cuts there too.
  if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
  std::istringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ';')) {
    const std::vector<std::string> words = Words(part);
    // Blank lines, comment lines and doubled semicolons end up here and add no step.
    if (words.empty()) continue;
    ParseResult parsed = ParseCommandLine(words, ParseContext::kSequenceLine);
    if (parsed.outcome != ParseResult::Outcome::kCommand) {
      err << name << ':' << line << ": "
          << (parsed.outcome == ParseResult::Outcome::kHelp ? "--help is not a command"
                                                            : parsed.text)
          << '\n';
      if (!parsed.usage.empty()) err << parsed.usage << '\n';
      return ExitStatus::kBadArguments;
    }
    // The flag given for the whole sequence is merged first, because the watch format below
    // depends on the combined value. A step can switch JSON on for itself but not off.
    parsed.command.json = parsed.command.json || json;
    if (parsed.command.json && parsed.command.kind == CommandKind::kWatch) {
      parsed.command.format = WatchFormat::kJsonLines;
    }
    steps.push_back(SequenceStep{line, std::move(parsed.command)});
  }
  return ExitStatus::kSuccess;
}

}  // namespace

ExitStatus LoadSequence(std::istream& in, const std::string& name, bool json,
                        std::vector<SequenceStep>& steps, std::ostream& err) {
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    const ExitStatus parsed = ParseLine(text, ++line, name, json, steps, err);
    if (parsed != ExitStatus::kSuccess) return parsed;
  }
  // getline also fails at the normal end of input; only bad() marks a real read error.
  if (in.bad()) {
    err << name << ": cannot be read\n";
    return ExitStatus::kBadArguments;
  }
  return ExitStatus::kSuccess;
}

ExitStatus RunSequenceStream(std::istream& in, const std::string& name, bool json,
                             const NetworkSession& session, Streams& streams) {
  std::string text;
  int line = 0;
  while (!InterruptRequested() && std::getline(in, text)) {
    // The line is parsed whole before any of it runs, so a mistake in its second command also
    // holds back the first.
    std::vector<SequenceStep> steps;
    const ExitStatus parsed = ParseLine(text, ++line, name, json, steps, streams.err);
    if (parsed != ExitStatus::kSuccess) return parsed;
    const ExitStatus ran = RunSequence(steps, name, session, streams);
    if (ran != ExitStatus::kSuccess) return ran;
  }
  // InterruptibleInputBuffer reports a stop as end of input, so the loop can end the same way for
  // both; asking again here tells them apart.
  if (InterruptRequested()) {
    streams.err << name << ':' << line << ": interrupted\n";
    return ExitStatus::kInterrupted;
  }
  return ExitStatus::kSuccess;
}

ExitStatus RunSequence(const std::vector<SequenceStep>& steps, const std::string& name,
                       const NetworkSession& session, Streams& streams) {
  for (const SequenceStep& step : steps) {
    if (InterruptRequested()) {
      streams.err << name << ':' << step.line << ": interrupted before: " << step.command.text
                  << '\n';
      return ExitStatus::kInterrupted;
    }
    // The echo is left out for JSON steps, so that a program reading the output does not meet
    // plain text between the objects.
    if (!step.command.json) {
      streams.out << name << ':' << step.line << ": " << step.command.text << '\n' << std::flush;
    }
    const ExitStatus status = ExecuteCommand(step.command, session, streams);
    if (status != ExitStatus::kSuccess) {
      // For an interrupted step the printed number comes from the stop request itself, not from
      // the enum value that is returned.
      streams.err << name << ':' << step.line << ": stopped at: " << step.command.text
                  << " (exit status "
                  << (status == ExitStatus::kInterrupted ? ExitStatusFor(CurrentStopRequest())
                                                         : ToInt(status))
                  << ")\n";
      return status;
    }
  }
  return ExitStatus::kSuccess;
}

bool HaveStandardInput(const std::string& name, const Streams& streams) {
  if (streams.in != nullptr) return true;
  streams.err << name << ": no standard input\n";
  return false;
}

bool OpenSequenceFile(const std::string& name, std::ifstream& file, std::ostream& err) {
  std::error_code ignored;
  // Directories are tested first because on POSIX systems opening one for reading can succeed and
  // fail only at the first read.
  const bool directory = std::filesystem::is_directory(name, ignored);
  // Cleared so that an older error is not reported as the reason; if opening leaves it at 0,
  // ENOENT is used.
  errno = 0;
  if (!directory) file.open(name);
  if (!directory && file) return true;
  err << name << ": cannot be opened: "
      << std::strerror(directory    ? EISDIR
                       : errno != 0 ? errno
                                    : ENOENT)
      << '\n';
  return false;
}

ExitStatus RunSequenceCommand(const Command& command, const std::string& library,
                              Streams& streams) {
  if (command.scripting.check_only) return CheckSequenceFile(command, streams);
  const bool from_input = command.file == "-";
  std::vector<SequenceStep> steps;
  if (from_input) {
    // Checked before InSession, so the lambda below can dereference streams.in.
    if (!HaveStandardInput(command.file, streams)) return ExitStatus::kBadArguments;
  } else {
    std::ifstream file;
    if (!OpenSequenceFile(command.file, file, streams.err)) return ExitStatus::kBadArguments;
    if (const ExitStatus loaded =
            LoadSequence(file, command.file, command.json, steps, streams.err);
        loaded != ExitStatus::kSuccess) {
      return loaded;
    }
  }
  // Capturing by reference works because InSession calls the function before it returns.
  return InSession(library, streams, [&](const NetworkSession& session) {
    return from_input ? RunSequenceStream(*streams.in, command.file, command.json, session, streams)
                      : RunSequence(steps, command.file, session, streams);
  });
}

}  // namespace vexo_cli
