// Loading a library by name and resolving its entry points, in the shape of the Windows calls.
#pragma once

#include <string>

#include "platform/winapi/win_types.h"

namespace platform {

// Loads a library by name, never from the current directory, so that a file planted there cannot
// run code. A bare name is looked for in the executable's own directory, then through the system's
// library search path (on Windows: the system folders, then PATH). A path is loaded as it is. The
// program loads every library through this rather than the system's LoadLibraryA, which would
// search the current directory. Null or empty names fail (null module).
//
// On Windows it calls SetDllDirectoryA, whose setting is the whole process's: it lasts after the
// call, holds for every later load on any thread (the system's LoadLibraryA included), and covers
// the libraries that the loaded one pulls in. Nothing else in the program sets it.
HMODULE LoadLibraryOutsideCurrentDirectory(const char* file_name);

// Why the system's loader refused the last library, in the system's words (dlerror; FormatMessage
// of the last error with its number); "" when it gives no reason. Read right after the failed load,
// before anything else asks the loader.
std::string LastLibraryLoadFailure();

// The directory that holds the running executable, without a trailing separator.
const char* ExecutableDirectory();
// The executable's file name without directory and extension; captions use it.
const char* ApplicationName();

}  // namespace platform

// GetProcAddress and FreeLibrary: on Windows the system's own (dynamic_library_system.h).
#include "dynamic_library_system.h"
