// The CiA 402 error code (object 0x603F, the drive's last fault or warning) in words: the common
// codes of the standard by name, any other code by the group it falls in, and the manufacturer's
// range as such. One table, so the panel and the command-line tool say the same thing.
#pragma once

#include <cstdint>
#include <string>

namespace cia402 {

// "following error", "DC link voltage (group 0x3200)", "manufacturer-specific" or "no error".
std::string ErrorCodeWords(uint16_t code);

// "0x8611": the code as the drive's documentation writes it.
std::string ErrorCodeHex(uint16_t code);

// "0x8611 following error": the code and its words together.
std::string DescribeErrorCode(uint16_t code);

}  // namespace cia402
