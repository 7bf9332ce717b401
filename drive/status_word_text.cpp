#include "drive/status_word_text.h"

#include "cia402/cia402.h"

namespace {

const char* PowerStateText(cia402::PowerState state) {
  using cia402::PowerState;
  switch (state) {
    case PowerState::kNotReadyToSwitchOn:
      return "Not ready to switch on";
    case PowerState::kSwitchOnDisabled:
      return "Switch on disabled";
    case PowerState::kReadyToSwitchOn:
      return "Ready to switch on";
    case PowerState::kSwitchedOn:
      return "Switched on";
    case PowerState::kOperationEnabled:
      return "Operation enabled";
    case PowerState::kQuickStopActive:
      return "Quick stop active";
    case PowerState::kFaultReactionActive:
      return "Fault reaction active";
    case PowerState::kFault:
      return "Fault";
  }
  return "Unknown state";
}

struct NamedBit {
  uint16_t mask;
  const char* name;
};

// Bits 0-3, 5 and 6 make up the power state and bit 4 (voltage enabled) accompanies it; the rest
// are named here, highest first. Bits 12 and 13 mean different things in each mode of operation,
// and the refresh does not read the mode, so they are named by number.
constexpr NamedBit kNamedBits[] = {
    {0x8000, "manufacturer bit 15"},
    {0x4000, "manufacturer bit 14"},
    {cia402::sw::kOperationSpecific13, "mode-specific bit 13"},
    {cia402::sw::kOperationSpecific12, "mode-specific bit 12"},
    {cia402::sw::kInternalLimit, "internal limit active"},
    {cia402::sw::kTargetReached, "target reached"},
    {cia402::sw::kRemote, "remote"},
    {0x0100, "manufacturer bit 8"},
    {cia402::sw::kWarning, "warning"},
};

}  // namespace

std::string PowerStateOfStatusWord(uint16_t status) {
  return PowerStateText(cia402::DecodePowerState(status));
}

const char* StatusWordBitName(int bit) {
  static constexpr const char* kNames[16] = {
      "ready to switch on",
      "switched on",
      "operation enabled",
      "fault",
      "voltage enabled",
      "quick stop (clear while a quick stop is active)",
      "switch on disabled",
      "warning",
      "manufacturer bit 8",
      "remote",
      "target reached",
      "internal limit active",
      "mode-specific bit 12 (set-point acknowledge, speed zero, homing attained)",
      "mode-specific bit 13 (following error, homing error)",
      "manufacturer bit 14",
      "manufacturer bit 15",
  };
  return bit >= 0 && bit < 16 ? kNames[bit] : "no bit of the status word";
}

std::string DescribeStatusWord(uint16_t status) {
  std::string text = PowerStateText(cia402::DecodePowerState(status));
  for (const NamedBit& bit : kNamedBits) {
    if ((status & bit.mask) != 0) {
      text += "; ";
      text += bit.name;
    }
  }
  return text;
}
