#include "drive/status_word_text.h"

#include <array>
#include <cctype>

#include "cia402/cia402.h"

namespace {

// Bits 0-3, 5 and 6 make up the power state and bit 4 (voltage enabled) accompanies it; the rest,
// bits 15 down to 7, are named after it by their names below, without what a parenthesis adds.
// Bits 12 and 13 mean different things in each mode of operation, and the refresh does not read
// the mode, so they are named by number.
constexpr int kFirstNamedBit = 7;

std::string ShortBitName(int bit) {
  const std::string name = StatusWordBitName(bit);
  return name.substr(0, name.find(" ("));
}

}  // namespace

const char* PowerStateName(cia402::PowerState state) {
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

std::string PowerStateScriptWord(cia402::PowerState state) {
  std::string word = PowerStateName(state);
  for (char& c : word) {
    c = c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return word;
}

std::string PowerStateOfStatusWord(uint16_t status) {
  return PowerStateName(cia402::DecodePowerState(status));
}

namespace {

// Each bit of the status word once: its name, and the words a script uses for it (bits 12 and 13
// have one for each meaning they take in a mode of operation; the others at most one).
struct StatusBit {
  const char* name;
  std::array<const char*, 3> script_words;
};

constexpr StatusBit kStatusBits[16] = {
    {"ready to switch on", {"ready-to-switch-on"}},
    {"switched on", {"switched-on"}},
    {"operation enabled", {"operation-enabled"}},
    {"fault", {"fault"}},
    {"voltage enabled", {"voltage-enabled"}},
    {"quick stop (clear while a quick stop is active)", {}},
    {"switch on disabled", {"switch-on-disabled"}},
    {"warning", {"warning"}},
    {"manufacturer bit 8", {}},
    {"remote", {"remote"}},
    {"target reached", {"target-reached"}},
    {"internal limit active", {"internal-limit"}},
    {"mode-specific bit 12 (set-point acknowledge, speed zero, homing attained)",
     {"setpoint-acknowledged", "speed-zero", "homing-attained"}},
    {"mode-specific bit 13 (following error, homing error)", {"following-error", "homing-error"}},
    {"manufacturer bit 14", {}},
    {"manufacturer bit 15", {}},
};

}  // namespace

const char* StatusWordBitName(int bit) {
  return bit >= 0 && bit < 16 ? kStatusBits[bit].name : "no bit of the status word";
}

const std::vector<StatusBitWord>& StatusBitScriptWords() {
  static const std::vector<StatusBitWord> words = [] {
    std::vector<StatusBitWord> all;
    for (int bit = 0; bit < 16; ++bit) {
      for (const char* word : kStatusBits[bit].script_words) {
        if (word != nullptr) all.push_back({word, static_cast<uint16_t>(1u << bit)});
      }
    }
    return all;
  }();
  return words;
}

std::string DescribeStatusWord(uint16_t status) {
  std::string text = PowerStateName(cia402::DecodePowerState(status));
  for (int bit = 15; bit >= kFirstNamedBit; --bit) {
    if ((status & (1u << bit)) != 0) text += "; " + ShortBitName(bit);
  }
  return text;
}
