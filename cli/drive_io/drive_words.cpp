/*
 * Translates between the words a user types and the status bits, power states and wait conditions
 * they stand for. Lookups return an empty optional for an unknown word, and the matching list
 * functions supply the accepted words for messages. ParseWaitCondition builds on the bit lookup
 * and reports problems as text, with an empty string meaning success.
 */
#include "cli/drive_io/drive_words.h"

#include <iterator>

#include "cli/grammar/command_line.h"
#include "drive/status_word_text.h"

namespace vexo_cli {
namespace {

struct BitName {
  const char* name;
  uint16_t mask;
};

// Bits 12 and 13 mean different things in each mode; each meaning has its name.
constexpr BitName kBits[] = {
    {"ready-to-switch-on", cia402::sw::kReadyToSwitchOn},
    {"switched-on", cia402::sw::kSwitchedOn},
    {"operation-enabled", cia402::sw::kOperationEnabled},
    {"fault", cia402::sw::kFault},
    {"voltage-enabled", cia402::sw::kVoltageEnabled},
    {"switch-on-disabled", cia402::sw::kSwitchOnDisabled},
    {"warning", cia402::sw::kWarning},
    {"remote", cia402::sw::kRemote},
    {"target-reached", cia402::sw::kTargetReached},
    {"internal-limit", cia402::sw::kInternalLimit},
    {"setpoint-acknowledged", cia402::sw::kOperationSpecific12},
    {"speed-zero", cia402::sw::kOperationSpecific12},
    {"homing-attained", cia402::sw::kOperationSpecific12},
    {"following-error", cia402::sw::kOperationSpecific13},
    {"homing-error", cia402::sw::kOperationSpecific13},
};

}  // namespace

// The match is exact, including case. Several names share a mask, so the way back from a mask to
// one name is not unique.
std::optional<uint16_t> StatusBitByName(const std::string& name) {
  for (const BitName& bit : kBits) {
    if (name == bit.name) return bit.mask;
  }
  return std::nullopt;
}

std::optional<cia402::PowerState> PowerStateByName(const std::string& name) {
  for (const cia402::PowerState state : kPowerStates) {
    if (name == PowerStateScriptWord(state)) return state;
  }
  return std::nullopt;
}

std::string StatusBitNames() {
  std::string names;
  for (const BitName& bit : kBits) names += (names.empty() ? "" : ", ") + std::string(bit.name);
  return names;
}

std::string PowerStateNames() {
  std::string names;
  for (const cia402::PowerState state : kPowerStates) {
    names += (names.empty() ? "" : ", ") + PowerStateScriptWord(state);
  }
  return names;
}

// The condition is changed only on success; every error returns before the first assignment.
std::string ParseWaitCondition(const std::string& text, WaitCondition& condition) {
  if (text == "velocity-zero") {
    condition.kind = WaitCondition::Kind::kVelocityZero;
    return {};
  }
  if (text.rfind("position=", 0) == 0) {
    int64_t value = 0;
    // Nine is the length of "position=". The number is parsed into 64 bits so that the range check
    // can refuse 3000000000 instead of letting it wrap.
    if (!ParseInteger(text.substr(9), value) || value < INT32_MIN || value > INT32_MAX) {
      return "'" + text + "': position=N needs a position in counts, for example position=20000";
    }
    condition.kind = WaitCondition::Kind::kPosition;
    condition.position = value;
    return {};
  }
  // For "not-fault" the four characters of the prefix are cut off, "fault" is looked up, and the
  // kind becomes kBitClear. Only status bits can be negated: "not-velocity-zero" finds no bit and
  // is refused.
  const bool negated = text.rfind("not-", 0) == 0;
  const auto mask = StatusBitByName(negated ? text.substr(4) : text);
  if (!mask) {
    return "'" + text + "' is not a condition: a status bit (" + StatusBitNames() +
           "), not-BIT, position=N or velocity-zero";
  }
  condition.kind = negated ? WaitCondition::Kind::kBitClear : WaitCondition::Kind::kBitSet;
  condition.mask = *mask;
  return {};
}

}  // namespace vexo_cli
