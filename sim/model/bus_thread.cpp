#include "sim/model/bus_thread.h"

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

BusThread::BusThread(Network& network) : network_(network), thread_([this] { Run(); }) {}

BusThread::~BusThread() {
  stop_.store(true);
  thread_.join();
}

void BusThread::Run() {
  [[maybe_unused]] const FineTimerResolution fine_timer{};
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::microseconds(network_.timing().cycle_micros);
  auto deadline = Clock::now() + period;
  while (!stop_.load()) {
    std::this_thread::sleep_until(deadline);
    if (stop_.load()) break;
    network_.Step(1);
    deadline += period;
    const auto now = Clock::now();
    if (now > deadline) {
      const auto behind = (now - deadline) / period + 1;
      missed_.fetch_add(static_cast<uint64_t>(behind), std::memory_order_relaxed);
      deadline += behind * period;
    }
  }
}

}  // namespace zsim
