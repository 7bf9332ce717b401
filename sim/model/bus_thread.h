// Runs a network's bus cycles in real time: one cycle per period on absolute deadlines of the
// monotonic clock, so that the time a cycle takes does not shift the ones after it. When the
// thread falls more than a period behind (the machine was busy), it drops the missed deadlines
// and counts them instead of running a burst of cycles.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "sim/model/network.h"

namespace zsim {

class BusThread {
 public:
  explicit BusThread(Network& network);
  // Stops and joins: returns within one cycle period.
  ~BusThread();
  BusThread(const BusThread&) = delete;
  BusThread& operator=(const BusThread&) = delete;

  uint64_t missed_deadlines() const { return missed_.load(std::memory_order_relaxed); }

 private:
  void Run();

  Network& network_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> missed_{0};
  std::thread thread_;
};

}  // namespace zsim
