#include "sim/model/bus/bus_task_priority.h"

#include <pthread.h>
#include <sched.h>

namespace zsim {

// The lowest real-time priority is enough to run ahead of every ordinary thread, and leaves the
// system's own real-time threads ahead of the bus.
BusTaskPriority::BusTaskPriority() {
  sched_param parameters{};
  parameters.sched_priority = sched_get_priority_min(SCHED_FIFO);
  raised_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters) == 0;
}

}  // namespace zsim
