/*
 * Tells a terminal from a file or pipe through isatty.
 */
#include <unistd.h>

#include "cli/program/terminal.h"

namespace vexo_cli {

bool IsTerminal(std::FILE* stream) {
  return isatty(fileno(stream)) != 0;
}

}  // namespace vexo_cli
