// The handlers, one per kind of command (the command table names each: grammar/command_entry.h),
// and what they share: the axis check before a command and the panel's failure text after a drive
// operation. Each handler writes its own output (output/printing.h).
#pragma once

#include <cstdint>

#include "cli/commands/command.h"
#include "cli/drive_io/exit_status.h"
#include "cli/drive_io/network_session.h"
#include "cli/output/printing.h"
#include "cli/output/streams.h"
#include "sdk/sdk_network.h"

namespace vexo_cli::handlers {

using sdk::kNetwork;

// A drive axis needs the drive; an SDK axis must be one the motion layer reports.
ExitStatus CheckAxis(const AxisRef& axis, const NetworkSession& session, Streams& streams);
// True when the drive operation succeeded; otherwise false, with the failure told in the panel's
// words, so that "if (!SucceededOrReported(...))" stops a handler. The code is taken by reference:
// it is read after the operation that is the first argument has written it.
bool SucceededOrReported(int32_t result, const char* operation, const int32_t& error_code,
                         Streams& streams);

ExitStatus List(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus State(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus Servo(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus Move(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus Home(const Command& command, const NetworkSession& session, Streams& streams);
// halt and quickstop: one handler, as they differ only in the drive operation and what it ends in.
ExitStatus HaltOrQuickStop(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus ProfileRead(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus ProfileWrite(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus HomingRead(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus HomingWrite(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus Sdo(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus SdoReadList(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus ParamsSave(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus ParamsLoad(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus ParamsDiff(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus WaitFor(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus SleepFor(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus Expect(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus FaultReset(const Command& command, const NetworkSession& session, Streams& streams);
// Touches neither the session nor the network.
ExitStatus Explain(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus Record(const Command& command, const NetworkSession& session, Streams& streams);

using Handler = ExitStatus (*)(const Command&, const NetworkSession&, Streams&);
// Runs the handler; with --record, samples the axis's process image every millisecond meanwhile
// into the CSV file (and draws it with --plot).
ExitStatus RecordingIfAsked(Handler handler, const Command& command, const NetworkSession& session,
                            Streams& streams);

}  // namespace vexo_cli::handlers
