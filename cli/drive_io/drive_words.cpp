#include "cli/drive_io/drive_words.h"

#include <iterator>

#include "cli/grammar/command_line.h"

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

struct StateName {
  const char* name;
  cia402::PowerState state;
};

constexpr StateName kStates[] = {
    {"not-ready-to-switch-on", cia402::PowerState::kNotReadyToSwitchOn},
    {"switch-on-disabled", cia402::PowerState::kSwitchOnDisabled},
    {"ready-to-switch-on", cia402::PowerState::kReadyToSwitchOn},
    {"switched-on", cia402::PowerState::kSwitchedOn},
    {"operation-enabled", cia402::PowerState::kOperationEnabled},
    {"quick-stop-active", cia402::PowerState::kQuickStopActive},
    {"fault-reaction-active", cia402::PowerState::kFaultReactionActive},
    {"fault", cia402::PowerState::kFault},
};

}  // namespace

std::optional<uint16_t> StatusBitByName(const std::string& name) {
  for (const BitName& bit : kBits) {
    if (name == bit.name) return bit.mask;
  }
  return std::nullopt;
}

std::optional<cia402::PowerState> PowerStateByName(const std::string& name) {
  for (const StateName& state : kStates) {
    if (name == state.name) return state.state;
  }
  return std::nullopt;
}

std::string PowerStateScriptWord(cia402::PowerState state) {
  for (const StateName& known : kStates) {
    if (known.state == state) return known.name;
  }
  return "unknown";
}

std::string StatusBitNames() {
  std::string names;
  for (const BitName& bit : kBits) names += (names.empty() ? "" : ", ") + std::string(bit.name);
  return names;
}

std::string PowerStateNames() {
  std::string names;
  for (const StateName& state : kStates) {
    names += (names.empty() ? "" : ", ") + std::string(state.name);
  }
  return names;
}

std::string ParseWaitCondition(const std::string& text, WaitCondition& condition) {
  if (text == "velocity-zero") {
    condition.kind = WaitCondition::Kind::kVelocityZero;
    return {};
  }
  if (text.rfind("position=", 0) == 0) {
    int64_t value = 0;
    if (!ParseInteger(text.substr(9), value) || value < INT32_MIN || value > INT32_MAX) {
      return "'" + text + "': position=N needs a position in counts, for example position=20000";
    }
    condition.kind = WaitCondition::Kind::kPosition;
    condition.position = value;
    return {};
  }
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
