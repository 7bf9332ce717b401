#include "sim/model/bus_thread.h"

#include <chrono>

namespace zsim {

BusThread::BusThread(Network& network) : network_(network), thread_([this] { Run(); }) {}

BusThread::~BusThread() {
  stop_.store(true);
  thread_.join();
}

void BusThread::Run() {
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
