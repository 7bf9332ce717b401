// The CiA 402 status word in words: the power state first, then the other set bits by name, for
// example "Operation enabled; target reached; remote". The panel shows it as the tool tip of the
// "Motion Flag Word" field, the command-line tool beside the state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cia402/cia402.h"

std::string DescribeStatusWord(uint16_t status);

// The power state alone, "Operation enabled".
std::string PowerStateOfStatusWord(uint16_t status);

// The eight power states, in the order of the standard's state machine.
inline constexpr std::array kPowerStates{
    cia402::PowerState::kNotReadyToSwitchOn,  cia402::PowerState::kSwitchOnDisabled,
    cia402::PowerState::kReadyToSwitchOn,     cia402::PowerState::kSwitchedOn,
    cia402::PowerState::kOperationEnabled,    cia402::PowerState::kQuickStopActive,
    cia402::PowerState::kFaultReactionActive, cia402::PowerState::kFault,
};
// The one name of each power state, "Operation enabled"; the other forms derive from it.
const char* PowerStateName(cia402::PowerState state);
// The word a script uses for it, "operation-enabled": the name in lower case, hyphens for blanks.
std::string PowerStateScriptWord(cia402::PowerState state);

// The name of status-word bit 0-15, e.g. "fault" for bit 3; bits 12 and 13 mean something else in
// each mode of operation, and their name says which.
const char* StatusWordBitName(int bit);

// The words a script uses for the status word's bits, in the order of the bits: "target-reached"
// for bit 10, and one word for each meaning of bits 12 and 13 ("speed-zero", "homing-attained").
struct StatusBitWord {
  const char* word;
  uint16_t mask;
};
const std::vector<StatusBitWord>& StatusBitScriptWords();
