// The dispatch of every command to the handler its entry in the command table names.
#include "cli/program/dispatch.h"

#include "cli/commands/handlers.h"
#include "cli/grammar/command_entry.h"

namespace vexo_cli {

ExitStatus ExecuteCommand(const Command& command, const NetworkSession& session, Streams& streams) {
  // Every axis a command names must be there before any handler runs; checked here once for all.
  for (const AxisRef& axis : command.axes) {
    if (const ExitStatus checked = handlers::CheckAxis(axis, session, streams);
        checked != ExitStatus::kSuccess) {
      return checked;
    }
  }
  if (const CommandHandler handler = EntryOfKind(command.kind).handler) {
    return handler(command, session, streams);
  }
  streams.err << "run cannot be nested in a sequence\n";
  return ExitStatus::kBadArguments;
}

}  // namespace vexo_cli
