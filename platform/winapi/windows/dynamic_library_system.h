// GetProcAddress and FreeLibrary are the system's own (windows.h, through win_types.h).
#pragma once

#include "platform/winapi/win_types.h"
