/*
 * Returns the pending dlerror text, which this call also clears.
 */
#include <dlfcn.h>

#include "cli/load_failure.h"

namespace vexo_cli {

std::string LastLibraryLoadFailure() {
  const char* reason = dlerror();
  return reason != nullptr ? reason : "";
}

}  // namespace vexo_cli
