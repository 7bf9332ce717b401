// Resolving an entry point and releasing a library in the shape of the Windows calls, over the
// system's dynamic loader.
#pragma once

#include "platform/winapi/win_types.h"

FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
