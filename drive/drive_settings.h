// The profile and homing settings of a drive axis, each told once: the label the panel shows, the
// key of the tool's JSON output, the option of the tool's write command, the object that holds it
// (from the object table, which gives its size and sign), the option's help and the values it
// takes. The panel, the tool's grammar and its output lists all read them from here, so a setting
// renamed or a range corrected changes everywhere at once.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "cia402/object_table.h"

namespace drive_settings {

struct DriveSetting {
  const char* label;   // as the panel shows it, "Work Speed"
  const char* key;     // in the tool's JSON output, "profile_velocity"
  const char* option;  // of profile write or homing write, "--velocity"
  // The object that holds it, axis 1's; another axis's is index + (axis - 1) * 0x800.
  const cia402::ObjectDescription& object;
  const char* help;  // the option's help
  int64_t low;       // the values the setting takes
  int64_t high;
};

inline constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
inline constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// The panel and the drive's operations carry a setting in a 32-bit signed integer, so a setting
// takes what both that integer and its object hold: 0 or more for an unsigned object, where a
// negative number would arrive as a huge one.
constexpr int64_t LowestOf(const cia402::ObjectDescription& object) {
  return std::max(object.Lowest(), kInt32Min);
}
constexpr int64_t HighestOf(const cia402::ObjectDescription& object) {
  return std::min(object.Highest(), kInt32Max);
}

inline constexpr DriveSetting kWorkSpeed{
    "Work Speed",
    "profile_velocity",
    "--velocity",
    cia402::objects::kProfileVelocity,
    "Profile velocity 0x6081 (Work Speed), counts/s, 0 or more",
    LowestOf(cia402::objects::kProfileVelocity),
    HighestOf(cia402::objects::kProfileVelocity)};
inline constexpr DriveSetting kAcceleration{"Acceleration",
                                            "profile_acceleration",
                                            "--acceleration",
                                            cia402::objects::kProfileAcceleration,
                                            "Profile acceleration 0x6083, counts/s^2, 0 or more",
                                            LowestOf(cia402::objects::kProfileAcceleration),
                                            HighestOf(cia402::objects::kProfileAcceleration)};
inline constexpr DriveSetting kDeceleration{"Deceleration",
                                            "profile_deceleration",
                                            "--deceleration",
                                            cia402::objects::kProfileDeceleration,
                                            "Profile deceleration 0x6084, counts/s^2, 0 or more",
                                            LowestOf(cia402::objects::kProfileDeceleration),
                                            HighestOf(cia402::objects::kProfileDeceleration)};
inline constexpr DriveSetting kTargetVelocity{
    "Target Velocity",
    "target_velocity",
    "--target-velocity",
    cia402::objects::kTargetVelocity,
    "Target velocity 0x60FF of the velocity move, counts/s (signed)",
    LowestOf(cia402::objects::kTargetVelocity),
    HighestOf(cia402::objects::kTargetVelocity)};

// The drive keeps the method in 16 bits; the methods themselves are the standard's 8-bit numbers.
inline constexpr DriveSetting kHomeMethod{"Home Method",
                                          "method",
                                          "--method",
                                          cia402::objects::kHomingMethod,
                                          "Homing method 0x6098, -128 to 127",
                                          -128,
                                          127};
inline constexpr DriveSetting kHomeSwitchSpeed{
    "Home W-Speed",
    "switch_speed",
    "--switch-speed",
    cia402::objects::kHomingSwitchSpeed,
    "Speed during search for switch 0x6099:1 (Home W-Speed), counts/s, 0 or more",
    LowestOf(cia402::objects::kHomingSwitchSpeed),
    HighestOf(cia402::objects::kHomingSwitchSpeed)};
inline constexpr DriveSetting kHomeZeroSpeed{
    "Home S-Speed",
    "zero_speed",
    "--zero-speed",
    cia402::objects::kHomingZeroSpeed,
    "Speed during search for zero 0x6099:2 (Home S-Speed), counts/s, 0 or more",
    LowestOf(cia402::objects::kHomingZeroSpeed),
    HighestOf(cia402::objects::kHomingZeroSpeed)};
inline constexpr DriveSetting kHomeAcceleration{
    "Home Acc/Dec",
    "acceleration",
    "--acceleration",
    cia402::objects::kHomingAcceleration,
    "Homing acceleration 0x609A (Home Acc/Dec), counts/s^2, 0 or more",
    LowestOf(cia402::objects::kHomingAcceleration),
    HighestOf(cia402::objects::kHomingAcceleration)};

// In the order the panel's "Axis Config" and "Home Config" groups show them.
inline constexpr std::array kProfileSettings{&kWorkSpeed, &kAcceleration, &kDeceleration,
                                             &kTargetVelocity};
inline constexpr std::array kHomingSettings{&kHomeMethod, &kHomeSwitchSpeed, &kHomeZeroSpeed,
                                            &kHomeAcceleration};

}  // namespace drive_settings
