/*
 * Passes the command line and flags to Windows' RegisterApplicationRestart and returns its result.
 */
#include "platform/afx/restart_registration.h"

namespace afx {

long RegisterRestartWithTheSystem(const wchar_t* command_line, DWORD flags) {
  return RegisterApplicationRestart(command_line, flags);
}

}  // namespace afx
