// The words a script uses for what a drive axis shows, as wait and expect take them: status-word
// bits and power states, and the conditions made of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cia402/cia402.h"
#include "cli/commands/scripting_fields.h"

namespace vexo_cli {

// "target-reached" -> 0x0400; none for a name it does not know.
std::optional<uint16_t> StatusBitByName(const std::string& name);
// "operation-enabled" -> PowerState::kOperationEnabled, by the power states' words of the drive
// layer (drive/status_word_text.h).
std::optional<cia402::PowerState> PowerStateByName(const std::string& name);
// (PowerStateScriptWord, in drive/status_word_text.h, gives the word of a power state.)
// The names, comma-separated, for help texts and errors.
std::string StatusBitNames();
std::string PowerStateNames();

// A wait condition: a status bit (or not-BIT), position=N, or velocity-zero. Returns what is wrong,
// "" when the text is a condition.
std::string ParseWaitCondition(const std::string& text, WaitCondition& condition);

}  // namespace vexo_cli
