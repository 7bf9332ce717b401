#include "platform/winapi/clock.h"

#include <cstdint>

namespace platform {

// The parentheses keep the function-like macros of clock.h from renaming the system's calls.
void SleepOnCurrentClock(DWORD milliseconds) {
  if (InstalledClock() == nullptr) {
    (::Sleep)(milliseconds);
  } else {
    CurrentClock().SleepMicros(static_cast<uint64_t>(milliseconds) * 1000);
  }
}

DWORD TimeOnCurrentClock() {
  if (InstalledClock() == nullptr) return (::timeGetTime)();
  return static_cast<DWORD>(CurrentClock().NowMicros() / 1000);
}

}  // namespace platform
