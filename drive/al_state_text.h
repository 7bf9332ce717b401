// The EtherCAT AL state of a slave in words, as the panel's "Axis AL State" field and the
// command-line tool show it.
#pragma once

#include <cstdint>

// Writes the text of the AL state value (bits 0-3 the state, bit 4 the error flag, higher bits
// ignored) zero-terminated into buffer, cut to length - 1 characters when it does not fit.
// A length of 0 (or no buffer) writes nothing.
void FormatAlState(int32_t state_value, char* buffer, uint32_t length);
