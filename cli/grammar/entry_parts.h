// What the entries of the command table share: the checks of a number, an axis and an object, the
// arguments several commands take (AXIS, --wait, --timeout, a drive setting), and how their texts
// are read back once the parser has checked them.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "cli/grammar/command_entry.h"
#include "drive/drive_settings.h"

namespace vexo_cli {

using drive_settings::kInt32Max;
using drive_settings::kInt32Min;

// Accepts a decimal, or hexadecimal with 0x, from low to high.
CLI::Validator IntegerIn(int64_t low, int64_t high);
// INDEX:SUB
const CLI::Validator& ObjectCheck();
// INDEX:SUB:SIZE, or INDEX:SUB of an object the object table knows
const CLI::Validator& SizedObjectCheck();

// AXIS, a drive axis; sdk:N passes the parser and is refused naming the commands that take it.
void AddDriveAxisExplainingSdk(CLI::App& command, RawValues& values);
// AXIS, a drive axis or an axis of the SDK's motion layer.
void AddAnyAxis(CLI::App& command, RawValues& values);
// AXIS, a drive axis, for the commands drive testers script.
void AddDriveAxis(CLI::App& command, RawValues& values);
// AXIS..., one or more.
void AddAxes(CLI::App& command, RawValues& values, const std::string& help, bool drive_only);

// --wait (what it waits for) and --timeout, its bound.
void AddWait(CLI::App& command, RawValues& values, const std::string& what);
// "--timeout bounds --wait..." when --timeout came without --wait; "" otherwise.
std::string TimeoutNeedsWait(const CLI::App& parsed, const RawValues& values,
                             const Command& command);
// --timeout of a command that always waits: "How long <what>, in ms (default <fallback>)".
void AddTimeout(CLI::App& command, RawValues& values, uint32_t fallback, const std::string& what);
uint32_t TimeoutOr(const RawValues& values, uint32_t fallback);

// A profile or homing setting's option, as the drive's settings table words it.
void AddSetting(CLI::App& command, RawValues& values, const drive_settings::DriveSetting& setting);
// The texts, checked by the parser already.
int64_t ToInteger(const std::string& text);
int32_t ToInt32(const std::string& text);
AxisRef ToAxis(const std::string& text);
// The option's value, none when it was not given.
std::optional<int32_t> GivenInt32(const CLI::App& parsed, const RawValues& values,
                                  const std::string& name);

}  // namespace vexo_cli
