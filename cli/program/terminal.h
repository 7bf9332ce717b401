// Whether a stream of the C library ends at a terminal: the progress line of a wait is only for a
// person watching, never for a pipe or a file.
#pragma once

#include <cstdio>

namespace vexo_cli {

bool IsTerminal(std::FILE* stream);

}  // namespace vexo_cli
