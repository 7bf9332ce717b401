// TEST_LIBRARY_EXPORT marks what a library built by the tests exports, by its C name, one way per
// system (library_export_system.h, in posix/ and windows/).
#pragma once

#include "library_export_system.h"
