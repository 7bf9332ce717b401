// Sleep and timeGetTime, which Windows gives the program, declared here and kept on the current
// clock (clock.h).
#pragma once

#include "platform/winapi/win_types.h"

void Sleep(DWORD milliseconds);
DWORD timeGetTime();
