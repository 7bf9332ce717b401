#include "sim/model/six_axis_drive/axis_homing.h"

namespace zsim {
namespace {

using S = HomingSwitch;

constexpr HomingLeg Leg(int8_t direction, bool slow, HomingSwitch until, bool until_active,
                        bool final = false, int8_t on_limit_ahead = -1) {
  return {direction, slow, until, until_active, final, on_limit_ahead};
}

}  // namespace

bool IsSupportedHomingMethod(int method) {
  switch (method) {
    case 17:
    case 18:
    case 24:
    case 28:
    case -1:
    case -2:
    case -3:
    case -4:
      return true;
    default:
      return false;
  }
}

HomingProgram HomingProgramFor(int method) {
  HomingProgram p;
  switch (method) {
    case 17:  // negative limit switch, home at its falling edge reached moving positive
      p.legs[0] = Leg(-1, false, S::kNegativeLimit, true);
      p.legs[1] = Leg(+1, true, S::kNegativeLimit, false, true);
      p.leg_count = 2;
      p.start_switch = S::kNegativeLimit;
      p.first_leg_if_active = 1;
      break;
    case 18:  // positive limit switch, mirror of 17
      p.legs[0] = Leg(+1, false, S::kPositiveLimit, true);
      p.legs[1] = Leg(-1, true, S::kPositiveLimit, false, true);
      p.leg_count = 2;
      p.start_switch = S::kPositiveLimit;
      p.first_leg_if_active = 1;
      break;
    case 24:  // home switch, lower edge reached moving positive; reverses at the positive limit
      p.legs[0] = Leg(+1, false, S::kHomeSwitch, true, false, 1);
      p.legs[1] = Leg(-1, false, S::kHomeSwitch, false);
      p.legs[2] = Leg(+1, true, S::kHomeSwitch, true, true);
      p.leg_count = 3;
      p.first_leg_if_active = 1;
      break;
    case 28:  // mirror of 24: upper edge reached moving negative; reverses at the negative limit
      p.legs[0] = Leg(-1, false, S::kHomeSwitch, true, false, 1);
      p.legs[1] = Leg(+1, false, S::kHomeSwitch, false);
      p.legs[2] = Leg(-1, true, S::kHomeSwitch, true, true);
      p.leg_count = 3;
      p.first_leg_if_active = 1;
      break;
    case -1:  // the present position is home
      p.current_position_is_home = true;
      break;
    case -2:  // negative end stop at switch-search speed
      p.legs[0] = Leg(-1, false, S::kEndStop, true, true);
      p.leg_count = 1;
      p.start_switch = S::kEndStop;
      break;
    case -3:  // positive end stop
      p.legs[0] = Leg(+1, false, S::kEndStop, true, true);
      p.leg_count = 1;
      p.start_switch = S::kEndStop;
      break;
    case -4:  // home switch lower edge, all at zero-search speed, no reversal
      p.legs[0] = Leg(+1, true, S::kHomeSwitch, true, true);
      p.legs[1] = Leg(-1, true, S::kHomeSwitch, false);
      p.legs[2] = Leg(+1, true, S::kHomeSwitch, true, true);
      p.leg_count = 3;
      p.first_leg_if_active = 1;
      break;
    default:
      break;
  }
  return p;
}

}  // namespace zsim
