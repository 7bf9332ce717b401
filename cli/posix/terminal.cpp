/*
 * Asks isatty about the descriptor behind a C stream.
 */
#include <unistd.h>

#include "cli/terminal.h"

namespace vexo_cli {

bool IsTerminal(std::FILE* stream) {
  return isatty(fileno(stream)) != 0;
}

}  // namespace vexo_cli
