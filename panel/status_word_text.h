// The CiA 402 status word in words, for the tool tip of the "Motion Flag Word" field: the power
// state first, then the other set bits by name, for example
// "Operation enabled; target reached; remote".
#pragma once

#include <cstdint>
#include <string>

std::string DescribeStatusWord(uint16_t status);
