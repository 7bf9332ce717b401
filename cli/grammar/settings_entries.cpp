// profile and homing: the panel's "Axis Config" and "Home Config" reads and writes, their options
// taken from the drive's settings table.
#include "cli/commands/handlers.h"
#include "cli/grammar/entry_parts.h"

namespace vexo_cli {
namespace {

using namespace drive_settings;

// Where each setting of a write goes in the command.
struct SettingField {
  // The arrays below are constexpr, so this must point to a setting with static storage.
  const DriveSetting* setting;
  // Names a member of Command without being tied to one object. An optional without a value stands
  // for a setting that was not given.
  std::optional<int32_t> Command::*field;
};

// This one table drives the options declared, the fields filled and the names in the "needs at
// least one of" message. A new row reaches all three, in the order of the rows.
constexpr SettingField kProfileFields[] = {
    {&kWorkSpeed, &Command::profile_velocity},
    {&kAcceleration, &Command::profile_acceleration},
    {&kDeceleration, &Command::profile_deceleration},
    {&kTargetVelocity, &Command::target_velocity},
};
// The fields all have the same type, so the compiler does not notice two rows with their fields
// swapped; check the pairing by eye when editing.
constexpr SettingField kHomingFields[] = {
    {&kHomeMethod, &Command::home_method},
    {&kHomeSwitchSpeed, &Command::switch_speed},
    {&kHomeZeroSpeed, &Command::zero_speed},
    {&kHomeAcceleration, &Command::homing_acceleration},
};

// Takes the table by reference to an array, so N is deduced and the loop covers a new row without
// a count to update. The axis is declared ahead of the settings.
template <std::size_t N>
void AddSettings(CLI::App& command, RawValues& values, const SettingField (&fields)[N]) {
  AddDriveAxisExplainingSdk(command, values);
  for (const SettingField& field : fields) AddSetting(command, values, *field.setting);
}

// Assigns the field of every row, given or not, so whatever the command held there before is
// replaced.
template <std::size_t N>
void TakeSettings(const CLI::App& parsed, const RawValues& values, Command& command,
                  const SettingField (&fields)[N]) {
  for (const SettingField& field : fields) {
    // Looks the value up by the option's own name and stores it through the member pointer: for
    // the kWorkSpeed row, command.*field.field is command.profile_velocity.
    command.*field.field = GivenInt32(parsed, values, field.setting->option);
  }
}

// "profile write needs at least one of --velocity, ..." unless one of the settings was given.
template <std::size_t N>
std::string NeedsOneOf(const CLI::App& parsed, const std::string& what,
                       const SettingField (&fields)[N]) {
  std::string names;
  for (const SettingField& field : fields) {
    // Counts occurrences and ignores the value, so a setting given as 0 is enough. The first one
    // found ends the search and the names gathered so far are dropped.
    if (parsed.get_option(field.setting->option)->count() != 0) return {};
    // The separator goes before each name except the first, which leaves no trailing comma.
    names += (names.empty() ? "" : ", ") + std::string(field.setting->option);
  }
  return what + " needs at least one of " + names;
}

}  // namespace

// The read entries need only an axis, so they pass the declaring function itself and stop there.
// Each write entry hands the same table to its three lambdas; mixing the two tables within one
// entry would look up options that were never declared, and get_option throws on those.
CommandFamily SettingsCommands() {
  CommandFamily family;
  family.groups = {
      {"profile", "Read or write the profile settings", "Example: vexo-drive profile read 1"},
      {"homing", "Read or write the homing settings", "Example: vexo-drive homing read 1"},
  };
  family.commands = {
      {{"profile", "read"},
       "Profile velocity, acceleration, deceleration and target velocity",
       "Example: vexo-drive profile read 1",
       CommandKind::kProfileRead,
       handlers::ProfileRead,
       AddDriveAxisExplainingSdk},
      {{"profile", "write"},
       "Write the given settings; the others keep their values",
       "Example: vexo-drive profile write 1 --velocity 20000 --acceleration 200000",
       CommandKind::kProfileWrite,
       handlers::ProfileWrite,
       [](CLI::App& command, RawValues& values) { AddSettings(command, values, kProfileFields); },
       [](const CLI::App& parsed, const RawValues& values, Command& command) {
         TakeSettings(parsed, values, command, kProfileFields);
         return std::string();
       },
       [](const CLI::App& parsed, const RawValues&, const Command&) {
         // A write with nothing but an axis parses without error, since no single setting is
         // required. This check turns it into a message that lists the choices.
         return NeedsOneOf(parsed, "profile write", kProfileFields);
       }},
      {{"homing", "read"},
       "Homing method, speeds and acceleration",
       "Example: vexo-drive homing read 1",
       CommandKind::kHomingRead,
       handlers::HomingRead,
       AddDriveAxisExplainingSdk},
      {{"homing", "write"},
       "Write the given settings; the others keep their values",
       "Example: vexo-drive homing write 1 --method 17 --switch-speed 20000 --zero-speed 5000",
       CommandKind::kHomingWrite,
       handlers::HomingWrite,
       [](CLI::App& command, RawValues& values) { AddSettings(command, values, kHomingFields); },
       [](const CLI::App& parsed, const RawValues& values, Command& command) {
         // With the example above, 17 ends up in home_method, 20000 in switch_speed and 5000 in
         // zero_speed.
         TakeSettings(parsed, values, command, kHomingFields);
         return std::string();
       },
       [](const CLI::App& parsed, const RawValues&, const Command&) {
         return NeedsOneOf(parsed, "homing write", kHomingFields);
       }},
  };
  return family;
}

}  // namespace vexo_cli
