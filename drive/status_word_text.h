// The CiA 402 status word in words: the power state first, then the other set bits by name, for
// example "Operation enabled; target reached; remote". The panel shows it as the tool tip of the
// "Motion Flag Word" field, the command-line tool beside the state.
#pragma once

#include <cstdint>
#include <string>

std::string DescribeStatusWord(uint16_t status);

// The power state alone, "Operation enabled".
std::string PowerStateOfStatusWord(uint16_t status);

// The name of status-word bit 0-15, e.g. "fault" for bit 3; bits 12 and 13 mean something else in
// each mode of operation, and their name says which.
const char* StatusWordBitName(int bit);
