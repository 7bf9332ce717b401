// Windows wakes sleeping threads on its timer tick, 15.6 ms unless somebody asks for finer: the
// bus asks for 1 ms while it runs. Elsewhere sleeps are as fine as the deadlines need, and holding
// one changes nothing. Each system has its own definition (posix/, windows/), chosen by the build.
#pragma once

namespace zsim {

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

}  // namespace zsim
