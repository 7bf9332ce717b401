// Runs a network's bus cycles in real time: one cycle per period on absolute deadlines of the
// monotonic clock, so that the time a cycle takes does not shift the ones after it. A cycle whose
// deadline has passed runs at once (a late wake-up costs no cycle, so bus time keeps up with the
// wall time on which SDO and AL time-outs run); only a deadline more than a whole period in the
// past is skipped and counted, so that a thread that was held up does not run a burst of cycles.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "sim/model/bus/network.h"

namespace zsim {

// The bus thread's sense of time; tests hand in one they control.
class BusClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~BusClock() = default;
  virtual TimePoint Now() = 0;
  virtual void SleepUntil(TimePoint deadline) = 0;
};

// The monotonic clock of the machine.
class SteadyBusClock final : public BusClock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void SleepUntil(TimePoint deadline) override { std::this_thread::sleep_until(deadline); }
};

class BusThread {
 public:
  explicit BusThread(Network& network);
  // The clock must outlive the thread.
  BusThread(Network& network, BusClock& clock);
  // Stops and joins: returns within one cycle period.
  ~BusThread();
  BusThread(const BusThread&) = delete;
  BusThread& operator=(const BusThread&) = delete;

  // Deadlines skipped because the thread was more than a period behind them.
  uint64_t missed_deadlines() const { return missed_.load(std::memory_order_relaxed); }
  // Cycles run at once because their deadline had already passed.
  uint64_t late_cycles() const { return late_.load(std::memory_order_relaxed); }

 private:
  void Run();

  Network& network_;
  SteadyBusClock steady_clock_;
  BusClock& clock_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> missed_{0};
  std::atomic<uint64_t> late_{0};
  std::thread thread_;
};

}  // namespace zsim
