/*
 * Checks time that moves only as far as it is slept: VirtualClock advances in ticks of 1000
 * microseconds and calls its attached listeners at each. While a ScopedClock is alive, the free
 * functions Sleep and timeGetTime work on the clock given to it, so tests that use them install
 * one first.
 */
#include "platform/winapi/clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::ScopedClock;
using platform::VirtualClock;

TEST(VirtualClock, SleepAdvancesTimeTickByTickAndRunsListenersInAttachOrder) {
  VirtualClock clock;
  ScopedClock use(clock);
  std::vector<std::pair<char, uint64_t>> calls;
  clock.Attach([&](uint64_t now) { calls.emplace_back('a', now); });
  const int b = clock.Attach([&](uint64_t now) { calls.emplace_back('b', now); });

  Sleep(2);
  clock.Detach(b);
  Sleep(1);

  EXPECT_EQ(timeGetTime(), 3u);
  // Listeners get microseconds while timeGetTime gives milliseconds; b is detached after 2000, so
  // the tick at 3000 reaches a alone.
  const std::vector<std::pair<char, uint64_t>> expected{
      {'a', 1000}, {'b', 1000}, {'a', 2000}, {'b', 2000}, {'a', 3000}};
  EXPECT_EQ(calls, expected);
}

TEST(VirtualClock, SubTickSleepsAccumulateIntoWholeTicks) {
  VirtualClock clock;
  int ticks = 0;
  clock.Attach([&](uint64_t) { ++ticks; });
  clock.SleepMicros(400);
  clock.SleepMicros(400);
  EXPECT_EQ(ticks, 0);
  // 800 microseconds were pending; this makes 1200, so one tick fires and NowMicros reads 1000,
  // leaving out the remaining 200.
  clock.SleepMicros(400);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(clock.NowMicros(), 1000u);
}

TEST(VirtualClock, ListenerMaySleepItselfAndTimeMovesOnFromThere) {
  VirtualClock clock;
  ScopedClock use(clock);
  std::vector<uint64_t> seen;
  bool nested = false;
  clock.Attach([&](uint64_t now) {
    seen.push_back(now);
    if (!nested && now == 1000) {
      nested = true;
      // Runs inside the outer sleep's first tick and moves time to 3000; the outer sleep then
      // still owes one tick, which ends at 4000.
      Sleep(2);  // as a blocking SDK call inside a bus step would
    }
  });
  Sleep(2);
  EXPECT_EQ(seen, (std::vector<uint64_t>{1000, 2000, 3000, 4000}));
  EXPECT_EQ(timeGetTime(), 4u);
}

TEST(TimeGetTime, WrapsAt32BitsOfMilliseconds) {
  // Starting 2 ms below 2^32, a sleep of 3 ms reaches 2^32 + 1, whose low 32 bits are 1.
  const uint64_t wrap_ms = uint64_t{1} << 32;
  VirtualClock clock((wrap_ms - 2) * 1000);
  ScopedClock use(clock);
  EXPECT_EQ(timeGetTime(), 0xFFFFFFFEu);
  Sleep(3);
  EXPECT_EQ(timeGetTime(), 1u);
}

TEST(ScopedClock, RestoresTheClockItReplaced) {
  VirtualClock outer(5000);
  ScopedClock use_outer(outer);
  {
    VirtualClock inner(9000);
    ScopedClock use_inner(inner);
    EXPECT_EQ(timeGetTime(), 9u);
  }
  EXPECT_EQ(timeGetTime(), 5u);
}

}  // namespace
