/*
 * Raises the calling thread to time-critical priority; a refusal comes back as false.
 */
#include "platform/winapi/sampling_priority.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace platform {

bool RunAheadOfOrdinaryThreads() {
  return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) != 0;
}

}  // namespace platform
