// The program's only clocks, Sleep and timeGetTime, go through a replaceable clock: the system's
// steady clock by default, a virtual clock in tests. Sleeping on the virtual clock advances virtual
// time and runs the listeners attached to it, so a one-second time-out costs microseconds in a test
// and happens the same way on every run.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/winapi/win_types.h"

// Sleep and timeGetTime as the program calls them, one per system (clock_system.h).
#include "clock_system.h"

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t NowMicros() = 0;
  virtual void SleepMicros(uint64_t micros) = 0;
};

class SystemClock final : public Clock {
 public:
  uint64_t NowMicros() override;
  void SleepMicros(uint64_t micros) override;
};

// Time that moves only when somebody sleeps or advances it. Time moves in ticks (1 ms by
// default); after each tick every attached listener runs with the new time, in attach order.
// A listener may itself sleep: the nested sleep advances time further before the outer one goes on.
class VirtualClock final : public Clock {
 public:
  using Listener = std::function<void(uint64_t now_micros)>;

  explicit VirtualClock(uint64_t start_micros = 0, uint64_t tick_micros = 1000);

  uint64_t NowMicros() override;
  void SleepMicros(uint64_t micros) override;
  void Advance(uint64_t micros) { SleepMicros(micros); }

  int Attach(Listener listener);
  void Detach(int id);

 private:
  std::recursive_mutex mutex_;
  uint64_t now_;
  uint64_t tick_;
  uint64_t pending_ = 0;  // sub-tick remainder of earlier sleeps
  int next_id_ = 1;
  std::vector<std::pair<int, Listener>> listeners_;
};

// The clock in use; the system clock unless a test installed another.
Clock& CurrentClock();
// The clock a test installed, or nullptr while the system's own is in use.
Clock* InstalledClock();
void SetClock(Clock* clock);  // nullptr restores the system clock

// Installs a clock for the lifetime of the object.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

}  // namespace platform
