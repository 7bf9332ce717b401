// The homing methods of the six-axis drive as programs of search legs. Each leg drives the axis
// at the switch-search (fast) or zero-search (slow) speed in one direction until a switch edge;
// the last leg's edge is the home position. A limit switch met ahead of the axis either reverses
// the search (to the leg named for it) or ends homing with an error; an end stop ends it with an
// error too, except in the hard-stop methods, where the end stop is the home position.
#pragma once

#include <cstdint>

namespace zsim {

enum class HomingSwitch : uint8_t { kNegativeLimit, kPositiveLimit, kHomeSwitch, kEndStop };

struct HomingLeg {
  int8_t direction = 0;  // +1 positive, -1 negative
  bool slow = false;     // zero-search speed instead of switch-search speed
  HomingSwitch until = HomingSwitch::kHomeSwitch;
  bool until_active = true;    // edge into the active (true) or inactive (false) level
  bool final = false;          // this leg's edge is home
  int8_t on_limit_ahead = -1;  // leg to reverse into when a limit switch is met ahead; -1: error
};

struct HomingProgram {
  static constexpr int kMaxLegs = 3;
  HomingLeg legs[kMaxLegs] = {};
  int8_t leg_count = 0;
  // First leg when the switch that the method searches for is already active at the start.
  int8_t first_leg_if_active = 0;
  HomingSwitch start_switch = HomingSwitch::kHomeSwitch;
  bool current_position_is_home = false;  // method -1: no motion at all
};

// Methods of this drive: 17, 18, 24, 28 of CiA 402 and the manufacturer's -1 to -4.
bool IsSupportedHomingMethod(int method);
// The program of a supported method.
HomingProgram HomingProgramFor(int method);

}  // namespace zsim
