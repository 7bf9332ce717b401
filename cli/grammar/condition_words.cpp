/*
 * Turns the words of wait and expect into status-bit masks, power states and wait conditions, and
 * lists those words for help texts and refusals. Lookup and listing walk the same tables, so a
 * word added to a table is both accepted and named in messages without a change here.
 * ParseWaitCondition tries velocity-zero first, then position=N, and takes the rest as a bit name.
 */
#include "cli/grammar/condition_words.h"

#include "cli/drive_io/value_forms.h"
#include "drive/drive_settings.h"
#include "drive/status_word_text.h"

namespace vexo_cli {

std::optional<uint16_t> StatusBitByName(const std::string& name) {
  for (const StatusBitWord& bit : StatusBitScriptWords()) {
    if (name == bit.word) return bit.mask;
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
  for (const StatusBitWord& bit : StatusBitScriptWords()) {
    names += (names.empty() ? "" : ", ") + std::string(bit.word);
  }
  return names;
}

std::string PowerStateNames() {
  std::string names;
  for (const cia402::PowerState state : kPowerStates) {
    names += (names.empty() ? "" : ", ") + PowerStateScriptWord(state);
  }
  return names;
}

std::string ParseWaitCondition(const std::string& text, WaitCondition& condition) {
  if (text == "velocity-zero") {
    condition.kind = WaitCondition::Kind::kVelocityZero;
    return {};
  }
  if (text.rfind("position=", 0) == 0) {
    // Nine characters are the length of "position=", so position=20000 parses 20000. The value is
    // held in 64 bits and refused beyond 32.
    int64_t value = 0;
    if (!ParseInteger(text.substr(9), value) || value < drive_settings::kInt32Min ||
        value > drive_settings::kInt32Max) {
      return "'" + text + "': position=N needs a position in counts, for example position=20000";
    }
    condition.kind = WaitCondition::Kind::kPosition;
    condition.position = value;
    return {};
  }
  const bool negated = text.rfind("not-", 0) == 0;
  // not-target-reached looks up target-reached and becomes kBitClear with mask 0x0400. A refusal
  // leaves condition as the caller passed it.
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
