/*
 * Asks the C runtime whether the stream's descriptor is a character device.
 */
#include <io.h>

#include "cli/program/terminal.h"

namespace vexo_cli {

bool IsTerminal(std::FILE* stream) {
  return _isatty(_fileno(stream)) != 0;
}

}  // namespace vexo_cli
