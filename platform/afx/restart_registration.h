// The system's registration of the process for a restart by the Restart Manager; one definition
// per system (posix/, windows/), chosen by the build.
#pragma once

#include "platform/winapi/win_types.h"

namespace afx {

// RegisterApplicationRestart's result for this command line and these flags.
long RegisterRestartWithTheSystem(const wchar_t* command_line, DWORD flags);

}  // namespace afx
