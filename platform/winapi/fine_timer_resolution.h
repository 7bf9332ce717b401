// A thread that waits for deadlines a few milliseconds apart needs the system's timers to be that
// fine. Windows rounds every timed wait up to its timer interrupt, 15.6 ms unless some code in the
// process asks for less: a 10 ms period would then miss every third deadline, depending on whether
// a library the program loads happens to raise the resolution. Holding this object asks for 1 ms.
// POSIX systems wait to the microsecond and need nothing.
#pragma once

namespace platform {

class FineTimerResolution {
 public:
  FineTimerResolution();
  ~FineTimerResolution();
  FineTimerResolution(const FineTimerResolution&) = delete;
  FineTimerResolution& operator=(const FineTimerResolution&) = delete;

 private:
  // Only Windows has a tick to raise, so only its definition reads this.
  [[maybe_unused]] bool raised_ = false;
};

}  // namespace platform
