// The CiA 402 status word in words: the power state first, then the other set bits by name, for
// example "Operation enabled; target reached; remote". The panel shows it as the tool tip of the
// "Motion Flag Word" field, the command-line tool beside the state.
#pragma once

#include <cstdint>
#include <string>

std::string DescribeStatusWord(uint16_t status);
