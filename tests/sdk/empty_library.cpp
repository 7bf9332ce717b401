// A shared library that carries the SDK library's file name but none of its entry points.
#include "tests/support/library_export.h"

TEST_LIBRARY_EXPORT int empty_sdk_library_marker() {
  return 0;
}
