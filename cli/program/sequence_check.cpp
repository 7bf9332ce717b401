/*
 * Checks a sequence without running it: LoadSequence parses all of it, then each step's files are
 * examined in order. Problems found in that second pass are all reported before the check fails,
 * whereas a parse error ends it at once.
 */
#include "cli/program/sequence_check.h"

#include <fstream>
#include <set>

#include "cli/files/parameter_file.h"
#include "cli/program/sequence.h"
#include "platform/files/replacing_file.h"

namespace vexo_cli {
ExitStatus CheckSequenceFile(const Command& command, Streams& streams) {
  const std::string& name = command.file;
  std::vector<SequenceStep> steps;
  ExitStatus loaded = ExitStatus::kSuccess;
  if (name == "-") {
    if (!HaveStandardInput(name, streams)) return ExitStatus::kBadArguments;
    loaded = LoadSequence(*streams.in, name, command.json, steps, streams.err);
  } else {
    std::ifstream file;
    if (!OpenSequenceFile(name, file, streams.err)) return ExitStatus::kBadArguments;
    loaded = LoadSequence(file, name, command.json, steps, streams.err);
  }
  if (loaded != ExitStatus::kSuccess) return loaded;

  // Grows in step order, so a load counts on a save only if the save comes earlier. Names are
  // compared as written: a.txt and ./a.txt are different entries.
  std::set<std::string> saved;
  std::set<int32_t> axes;
  bool resolved = true;
  for (const SequenceStep& step : steps) {
    for (const AxisRef& axis : step.command.axes) {
      // The set sorts and removes repeats: axes 3, 1, 3 are listed as "1, 3".
      if (!axis.sdk) axes.insert(axis.number);
    }
    std::string problem;
    switch (step.command.kind) {
      case CommandKind::kParamsSave:
        problem = platform::SaveTargetProblem(step.command.file);
        saved.insert(step.command.file);
        break;
      case CommandKind::kParamsLoad:
      case CommandKind::kParamsDiff:
        if (saved.count(step.command.file) == 0) {
          // The contents are discarded; only the problem text matters here.
          ParameterFile parameters;
          ReadParameterFile(step.command.file, parameters, problem);
        }
        break;
      default:
        break;
    }
    for (const std::string* out :
         {&step.command.scripting.out_file, &step.command.scripting.plot_file}) {
      // Keeps the first problem of a step, so each step reports at most one.
      if (problem.empty() && !out->empty()) problem = platform::SaveTargetProblem(*out);
    }
    if (!problem.empty()) {
      streams.err << name << ':' << step.line << ": " << problem << '\n';
      resolved = false;
    }
  }
  if (!resolved) return ExitStatus::kBadArguments;
  std::string axis_list;
  for (const int32_t axis : axes)
    axis_list += (axis_list.empty() ? "" : ", ") + std::to_string(axis);
  streams.out << name << ": " << steps.size() << (steps.size() == 1 ? " command" : " commands")
              << " checked" << (axis_list.empty() ? "" : ", drive axes " + axis_list)
              << "; the network was not touched\n"
              << std::flush;
  return ExitStatus::kSuccess;
}

}  // namespace vexo_cli
