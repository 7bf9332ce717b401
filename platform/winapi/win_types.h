// The handful of Windows types and constants that the program is written with. On Windows they
// come from the system headers; elsewhere this layer defines them with the same meaning
// (win_types_system.h, one per system in posix/ and windows/, chosen by the build).
#pragma once

#include "win_types_system.h"
