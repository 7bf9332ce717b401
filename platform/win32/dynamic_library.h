// Loading a library by name and resolving its entry points, in the shape of the Windows calls.
// A bare name is looked for in the executable's own directory, then through the system's library
// search path, and never in the current directory, so that a file planted there cannot run code.
#pragma once

#include "platform/win32/win_types.h"

#ifndef _WIN32
HMODULE LoadLibraryA(const char* file_name);
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
#else
// On Windows the three names are the system's; the program's LoadLibraryA takes the current
// directory out of the search first (see LoadLibraryOutsideCurrentDirectory).
namespace platform {
HMODULE LoadLibraryOutsideCurrentDirectory(const char* file_name);
}  // namespace platform
#define LoadLibraryA(file_name) ::platform::LoadLibraryOutsideCurrentDirectory(file_name)
#endif

namespace platform {
// The directory that holds the running executable, without a trailing separator.
const char* ExecutableDirectory();
// The executable's file name without directory and extension; captions use it.
const char* ApplicationName();
}  // namespace platform
