#include "sim/model/bus/bus_thread.h"

#include <chrono>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace zsim {
namespace {

// Windows wakes sleeping threads on its timer tick, 15.6 ms unless somebody asks for finer: the
// bus asks for 1 ms while it runs. Elsewhere sleeps are as fine as the deadlines need.
class FineTimerResolution {
 public:
#ifdef _WIN32
  FineTimerResolution() : raised_(timeBeginPeriod(1) == TIMERR_NOERROR) {}
  ~FineTimerResolution() {
    if (raised_) timeEndPeriod(1);
  }

 private:
  bool raised_;
#endif
};

}  // namespace

BusThread::BusThread(Network& network) : BusThread(network, steady_clock_) {}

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
      if (excess.count() > 0) {
        const auto behind = (excess + period - decltype(excess)(1)) / period;
        missed_.fetch_add(static_cast<uint64_t>(behind), std::memory_order_relaxed);
        deadline += behind * period;
      }
      late_.fetch_add(1, std::memory_order_relaxed);
    }
    if (stop_.load()) break;
    network_.Step(1);
    deadline += period;
  }
}

}  // namespace zsim
