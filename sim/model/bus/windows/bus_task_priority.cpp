/*
 * Requests time-critical priority for the thread that constructs the object and records the
 * result.
 */
#include "sim/model/bus/bus_task_priority.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace zsim {

BusTaskPriority::BusTaskPriority()
    : raised_(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) != 0) {}

}  // namespace zsim
