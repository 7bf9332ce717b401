#include "platform/winapi/sampling_priority.h"

#include <pthread.h>
#include <sched.h>

namespace platform {

// The lowest real-time priority runs ahead of every ordinary thread and leaves the system's own
// real-time threads, and a controller's bus task, ahead of it.
bool RunAheadOfOrdinaryThreads() {
  sched_param parameters{};
  parameters.sched_priority = sched_get_priority_min(SCHED_FIFO);
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters) == 0;
}

}  // namespace platform
