// The bus thread's deadlines on a clock the test controls: a late wake-up runs its cycle at once,
// and only a deadline more than a whole period in the past is skipped and counted.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "network_fixture.h"
#include "sim/model/bus/bus_thread.h"

namespace {

using namespace simtest;
using namespace std::chrono_literals;

// Wakes each sleep late by the next lateness of its script; once the script is used up, the
// sleeper waits until the test lets go, and from then on sleeps take no time.
class ScriptedClock final : public zsim::BusClock {
 public:
  explicit ScriptedClock(std::deque<std::chrono::microseconds> lateness)
      : lateness_(std::move(lateness)) {}

  TimePoint Now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }

  void SleepUntil(TimePoint deadline) override {
    std::unique_lock lock(mutex_);
    ++sleeps_;
    if (lateness_.empty()) {
      exhausted_ = true;
      changed_.notify_all();
      changed_.wait(lock, [&] { return released_; });
      now_ = std::max(now_, deadline);
      return;
    }
    now_ = std::max(now_, deadline + lateness_.front());
    lateness_.pop_front();
  }

  // True once the thread waits at the end of the script (bounded by real time).
  bool AwaitExhausted() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return exhausted_; });
  }

  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

  TimePoint start() const { return start_; }
  int sleeps() {
    std::lock_guard lock(mutex_);
    return sleeps_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::chrono::microseconds> lateness_;
  const TimePoint start_{std::chrono::hours(1)};
  TimePoint now_ = start_;
  int sleeps_ = 0;
  bool exhausted_ = false;
  bool released_ = false;
};

TEST(BusThreadDeadlines, ALateCycleRunsAtOnceAndOnlyWhatIsAPeriodBehindIsSkipped) {
  auto network = MakeNetwork(DefaultTopology(), /*stepped=*/false);  // 1 ms period
  // Wake-ups late by 0, 0.3, 1.5 and 2.6 periods.
  ScriptedClock clock({0us, 300us, 1500us, 2600us});
  uint64_t late = 0;
  uint64_t missed = 0;
  {
    zsim::BusThread bus(*network, clock);
    ASSERT_TRUE(clock.AwaitExhausted());
    // Deadlines 1, 2, 3 and 5 ran on waking. After the wake 1.5 periods late (deadline 3),
    // deadline 4 was 0.5 period behind and ran at once; after the wake 2.6 periods late
    // (deadline 5), deadline 6 was 1.6 periods behind and was skipped, deadline 7 ran at once.
    // The thread now sleeps for deadline 8.
    EXPECT_EQ(network->CycleCount(), 6u);
    late = bus.late_cycles();
    missed = bus.missed_deadlines();
    EXPECT_EQ(clock.sleeps(), 5);
    clock.Release();
  }
  EXPECT_EQ(late, 2u);
  EXPECT_EQ(missed, 1u);
}

TEST(BusThreadDeadlines, WakingLateByLessThanAPeriodNeverCostsACycle) {
  auto network = MakeNetwork(DefaultTopology(), /*stepped=*/false);
  std::deque<std::chrono::microseconds> script(200, 999us);
  ScriptedClock clock(script);
  {
    zsim::BusThread bus(*network, clock);
    ASSERT_TRUE(clock.AwaitExhausted());
    EXPECT_EQ(bus.missed_deadlines(), 0u);
    // Each wake at deadline + 0.999 ms runs its cycle; the next deadline is then still ahead.
    EXPECT_EQ(network->CycleCount(), 200u);
    clock.Release();
  }
}

}  // namespace
