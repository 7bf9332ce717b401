// A 16-bit word of the drive (status word, control word, error code, station address, index) as
// the drive's documentation writes it.
#pragma once

#include <cstdint>
#include <string>

namespace cia402 {

// "0x0637": four hexadecimal digits, upper case.
std::string HexWord(uint16_t word);

}  // namespace cia402
