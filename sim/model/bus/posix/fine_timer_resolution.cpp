#include "sim/model/bus/fine_timer_resolution.h"

namespace zsim {

// Sleeps here wake when their deadline is due: there is no coarse tick to raise.
FineTimerResolution::FineTimerResolution() = default;
FineTimerResolution::~FineTimerResolution() = default;

}  // namespace zsim
