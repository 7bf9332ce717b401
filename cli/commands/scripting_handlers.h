// The handlers of the commands drive testers script, one per kind of command.
#pragma once

#include <functional>

#include "cli/grammar/command.h"
#include "cli/program/exit_status.h"
#include "cli/program/session.h"
#include "cli/program/streams.h"

namespace vexo_cli::handlers {

ExitStatus ParamsSave(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus ParamsLoad(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus ParamsDiff(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus WaitFor(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus SleepFor(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus Expect(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus Record(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus FaultReset(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus SdoReadList(const Command& command, const NetworkSession& session, Streams& streams);

using Handler = ExitStatus (*)(const Command&, const NetworkSession&, Streams&);
// Runs the handler; with --record, samples the axis's process image every millisecond meanwhile
// into the CSV file (and draws it with --plot).
ExitStatus RecordingIfAsked(Handler handler, const Command& command, const NetworkSession& session,
                            Streams& streams);

}  // namespace vexo_cli::handlers
