/*
 * Paces a network's cycles on a thread that starts with the object and ends in its destructor,
 * catching up or skipping deadlines when it falls behind.
 */
#include "sim/model/bus/bus_thread.h"

#include <chrono>

#include "sim/model/bus/fine_timer_resolution.h"

namespace zsim {

BusThread::BusThread(Network& network) : BusThread(network, steady_clock_) {}

// thread_ is declared last, so the flag, the counters and the clock reference are initialized
// before Run uses them.
BusThread::BusThread(Network& network, BusClock& clock)
    : network_(network), clock_(clock), thread_([this] { Run(); }) {}

BusThread::~BusThread() {
  stop_.store(true);
  thread_.join();
}

void BusThread::Run() {
  [[maybe_unused]] const FineTimerResolution fine_timer{};
  const auto period = std::chrono::microseconds(network_.timing().cycle_micros);
  auto deadline = clock_.Now() + period;
  while (!stop_.load()) {
    auto now = clock_.Now();
    if (now < deadline) {
      clock_.SleepUntil(deadline);
    } else {
      // Behind: every deadline more than a period ago is dropped; the latest one runs now.
      const auto excess = now - deadline - period;
      // Rounds up: with period 1000 and deadline 5000, waking at 7500 gives an excess of 1500 and
      // skips 2, so the deadline at 7000 runs now.
      if (excess.count() > 0) {
        const auto behind = (excess + period - decltype(excess)(1)) / period;
        missed_.fetch_add(static_cast<uint64_t>(behind), std::memory_order_relaxed);
        deadline += behind * period;
      }
      late_.fetch_add(1, std::memory_order_relaxed);
    }
    // A stop that arrived during the sleep ends the loop without another cycle.
    if (stop_.load()) break;
    network_.Step(1);
    deadline += period;
  }
}

}  // namespace zsim
