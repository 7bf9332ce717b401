// Where a command writes: results on out, failures on err, and whether a person watches err at a
// terminal (then a wait shows its progress line there).
#pragma once

#include <istream>
#include <ostream>

namespace vexo_cli {

struct Streams {
  std::ostream& out;
  std::ostream& err;
  std::istream* in = nullptr;  // standard input, for "run -"
  bool progress = false;
};

}  // namespace vexo_cli
