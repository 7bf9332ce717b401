// Whether the library of a file name in a directory is mapped into this process, without loading
// it: test_support::IsLibraryMapped, one way per system (library_mapped_system.h, in posix/ and
// windows/).
#pragma once

#include "library_mapped_system.h"
