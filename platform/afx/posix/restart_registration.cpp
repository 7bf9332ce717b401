#include "platform/afx/restart_registration.h"

namespace afx {

// There is no restart manager to register with.
long RegisterRestartWithTheSystem(const wchar_t* /*command_line*/, DWORD /*flags*/) {
  return 0;
}

}  // namespace afx
