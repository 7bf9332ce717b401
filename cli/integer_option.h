// The check of every integer an option or argument takes, so that each command words a bad number
// the same way.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>

namespace vexo_cli {

// Accepts a decimal, or hexadecimal with 0x, from low to high.
CLI::Validator IntegerIn(int64_t low, int64_t high);

}  // namespace vexo_cli
