// The window system's types, messages and style bits are the system's own: windows.h (through
// win_types.h) and the common controls'.
#pragma once

#include "platform/winapi/win_types.h"
// After windows.h, which it builds on.
#include <commctrl.h>
