#include "cli/program/sequence.h"

#include <sstream>

#include "cli/commands/dispatch.h"
#include "cli/grammar/command_line.h"
#include "cli/program/interrupt.h"

namespace vexo_cli {
namespace {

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
  if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
  std::istringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ';')) {
    const std::vector<std::string> words = Words(part);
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
    std::vector<SequenceStep> steps;
    const ExitStatus parsed = ParseLine(text, ++line, name, json, steps, streams.err);
    if (parsed != ExitStatus::kSuccess) return parsed;
    const ExitStatus ran = RunSequence(steps, name, session, streams);
    if (ran != ExitStatus::kSuccess) return ran;
  }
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
    if (!step.command.json) {
      streams.out << name << ':' << step.line << ": " << step.command.text << '\n' << std::flush;
    }
    const ExitStatus status = ExecuteCommand(step.command, session, streams);
    if (status != ExitStatus::kSuccess) {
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

}  // namespace vexo_cli
