// The profile and homing settings of a drive axis, each told once: the label the panel shows, the
// key of the tool's JSON output, the option of the tool's write command, the object that holds it,
// the option's help and the values it takes. The panel, the tool's grammar and its output lists
// all read them from here, so a setting renamed or a range corrected changes everywhere at once.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

namespace drive_settings {

struct DriveSetting {
  const char* label;   // as the panel shows it, "Work Speed"
  const char* key;     // in the tool's JSON output, "profile_velocity"
  const char* option;  // of profile write or homing write, "--velocity"
  uint16_t index;      // the object of axis 1; another axis's is index + (axis - 1) * 0x800
  uint8_t sub;
  const char* help;  // the option's help
  int64_t low;       // the values the object takes
  int64_t high;
};

inline constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
inline constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// 0x6081, 0x6083 and 0x6084 are unsigned: a negative number would arrive as a huge one.
inline constexpr DriveSetting kWorkSpeed{
    "Work Speed",
    "profile_velocity",
    "--velocity",
    0x6081,
    0,
    "Profile velocity 0x6081 (Work Speed), counts/s, 0 or more",
    0,
    kInt32Max};
inline constexpr DriveSetting kAcceleration{"Acceleration",
                                            "profile_acceleration",
                                            "--acceleration",
                                            0x6083,
                                            0,
                                            "Profile acceleration 0x6083, counts/s^2, 0 or more",
                                            0,
                                            kInt32Max};
inline constexpr DriveSetting kDeceleration{"Deceleration",
                                            "profile_deceleration",
                                            "--deceleration",
                                            0x6084,
                                            0,
                                            "Profile deceleration 0x6084, counts/s^2, 0 or more",
                                            0,
                                            kInt32Max};
inline constexpr DriveSetting kTargetVelocity{
    "Target Velocity",
    "target_velocity",
    "--target-velocity",
    0x60FF,
    0,
    "Target velocity 0x60FF of the velocity move, counts/s (signed)",
    kInt32Min,
    kInt32Max};

inline constexpr DriveSetting kHomeMethod{
    "Home Method", "method", "--method", 0x6098, 0, "Homing method 0x6098, -128 to 127", -128, 127};
inline constexpr DriveSetting kHomeSwitchSpeed{
    "Home W-Speed",
    "switch_speed",
    "--switch-speed",
    0x6099,
    1,
    "Speed during search for switch 0x6099:1 (Home W-Speed), counts/s",
    kInt32Min,
    kInt32Max};
inline constexpr DriveSetting kHomeZeroSpeed{
    "Home S-Speed",
    "zero_speed",
    "--zero-speed",
    0x6099,
    2,
    "Speed during search for zero 0x6099:2 (Home S-Speed), counts/s",
    kInt32Min,
    kInt32Max};
inline constexpr DriveSetting kHomeAcceleration{
    "Home Acc/Dec",
    "acceleration",
    "--acceleration",
    0x609A,
    0,
    "Homing acceleration 0x609A (Home Acc/Dec), counts/s^2",
    kInt32Min,
    kInt32Max};

// In the order the panel's "Axis Config" and "Home Config" groups show them.
inline constexpr std::array kProfileSettings{&kWorkSpeed, &kAcceleration, &kDeceleration,
                                             &kTargetVelocity};
inline constexpr std::array kHomingSettings{&kHomeMethod, &kHomeSwitchSpeed, &kHomeZeroSpeed,
                                            &kHomeAcceleration};

}  // namespace drive_settings
