// test_support::kLibraryEverySystemHas: the name of a library that every installation of the
// system has and that loads (system_library_system.h, in posix/ and windows/).
#pragma once

#include "system_library_system.h"
