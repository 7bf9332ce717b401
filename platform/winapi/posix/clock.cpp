#include "platform/winapi/clock.h"

#include <cstdint>

void Sleep(DWORD milliseconds) {
  platform::CurrentClock().SleepMicros(static_cast<uint64_t>(milliseconds) * 1000);
}

DWORD timeGetTime() {
  // Milliseconds in 32 bits, wrapping every 2^32 ms like the system's multimedia timer.
  return static_cast<DWORD>(platform::CurrentClock().NowMicros() / 1000);
}
