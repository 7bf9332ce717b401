/*
 * Holds Windows timers at 1 ms for an object's lifetime, undoing only a request that succeeded.
 */
#include "sim/model/bus/fine_timer_resolution.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace zsim {

FineTimerResolution::FineTimerResolution() : raised_(timeBeginPeriod(1) == TIMERR_NOERROR) {}

FineTimerResolution::~FineTimerResolution() {
  if (raised_) timeEndPeriod(1);
}

}  // namespace zsim
