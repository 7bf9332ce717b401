/*
 * Hands the name of a finished start-up step to one process-wide observer, held as an atomic
 * function pointer where null means none.
 */
#include "platform/trace/start_phase.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<StartPhaseObserver> g_observer{nullptr};

}  // namespace

void SetStartPhaseObserver(StartPhaseObserver observer) {
  g_observer.store(observer, std::memory_order_release);
}

void MarkStartPhase(const char* phase) {
  if (const StartPhaseObserver observer = g_observer.load(std::memory_order_acquire)) {
    observer(phase);
  }
}

}  // namespace platform
