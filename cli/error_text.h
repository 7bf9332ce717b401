// What the tool says when something fails: the panel's own failure texts, followed by what the code
// means where it is one the tool knows (the drive operations' codes and the CoE SDO abort codes).
#pragma once

#include <cstdint>
#include <string>

namespace vexo_cli {

// The meaning of an error code, "" for a code the tool does not know. The SDK's own codes are
// explained as the simulated controller uses them, saying so; a missing entry point is named.
std::string CodeMeaning(int32_t code);

// "-1041 (simulated controller: a slave refused the AL state)": a code printed alone, with its
// meaning where it is known.
std::string WithMeaning(int32_t code);

// "0x06020000": an error code as the 32-bit pattern in which abort codes are written.
std::string Hex32(uint32_t value);

// "<operation> function fail!, ec = <code>", the panel's text, then " (<meaning>)" when known.
std::string DriveFailureText(const char* operation, int32_t code);

// A code written out for a person: "abort code 0x06020000: object does not exist", or the decimal
// code with its meaning, or the bare decimal code.
std::string DescribeCode(int32_t code);

}  // namespace vexo_cli
