// On Windows the program's calls reach the system's own Sleep and timeGetTime (winmm) while no
// other clock is installed, and the installed clock otherwise, so tests keep their virtual time.
#pragma once

#include "platform/winapi/win_types.h"

namespace platform {
void SleepOnCurrentClock(DWORD milliseconds);
DWORD TimeOnCurrentClock();
}  // namespace platform
#define Sleep(milliseconds) ::platform::SleepOnCurrentClock(milliseconds)
#define timeGetTime() ::platform::TimeOnCurrentClock()
