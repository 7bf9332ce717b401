// Why the system's loader refused a library, in the system's words; read right after the failed
// load, before anything else asks the loader. One file per system (cli/posix/, cli/windows/).
#pragma once

#include <string>

namespace vexo_cli {

// "" when the system gives no reason.
std::string LastLibraryLoadFailure();

}  // namespace vexo_cli
