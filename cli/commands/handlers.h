// The handlers, one per kind of command, and what they share: the axis check before a command and
// the panel's failure text after a drive operation. A command is found by its family: its words in
// grammar/<family>_entries.cpp, its handler in commands/<family>_*.cpp, its output
// (output/printing.h) written by the handler itself:
//   axis       list, state (axis_readouts.cpp); servo, move, home, halt, quickstop
//   (axis_commands.cpp) settings   profile, homing (settings_commands.cpp) sdo        sdo read, sdo
//   write (sdo_commands.cpp); sdo read AXIS OBJECT... (sdo_list_read.cpp) session    watch
//   (session_watch.cpp), params (session_params.cpp), run (program/sequence.cpp) scripting  wait,
//   sleep, expect, fault-reset, explain (scripting_commands.cpp);
//              record and move --record (scripting_record.cpp)
#pragma once

#include <cstdint>

#include "cli/grammar/command.h"
#include "cli/output/printing.h"
#include "cli/program/exit_status.h"
#include "cli/program/session.h"
#include "cli/program/streams.h"
#include "sdk/sdk_network.h"

namespace vexo_cli::handlers {

using sdk::kNetwork;

// A drive axis needs the drive; an SDK axis must be one the motion layer reports.
ExitStatus CheckAxis(const AxisRef& axis, const NetworkSession& session, Streams& streams);
// True when the drive operation succeeded; otherwise false, with the failure told in the panel's
// words, so that "if (!Succeeded(...))" stops a handler. The code is taken by reference: it is
// read after the operation that is the first argument has written it.
bool Succeeded(int32_t result, const char* operation, const int32_t& error_code, Streams& streams);

// axis
ExitStatus List(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus State(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus Servo(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus Move(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus Home(const Command& command, const NetworkSession& session, Streams& streams);
// halt and quickstop: one handler, as they differ only in the drive operation and what it ends in.
ExitStatus HaltOrQuickStop(const Command& command, const NetworkSession& session, Streams& streams);
// settings
ExitStatus ProfileRead(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus ProfileWrite(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus HomingRead(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus HomingWrite(const Command& command, const NetworkSession& session, Streams& streams);
// sdo
ExitStatus Sdo(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus SdoReadList(const Command& command, const NetworkSession& session, Streams& streams);
// session (watch is in session_watch.h, run is the program's)
ExitStatus ParamsSave(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus ParamsLoad(const Command& command, const NetworkSession& session, Streams& streams);
ExitStatus ParamsDiff(const Command& command, const NetworkSession& session, Streams& streams);
// scripting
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
