#include "platform/winapi/local_time.h"

#include <ctime>

namespace platform {

int32_t LocalUtcOffsetSeconds(int64_t unix_seconds) {
  _tzset();
  const auto moment = static_cast<__time64_t>(unix_seconds);
  std::tm local{};
  if (_localtime64_s(&local, &moment) != 0) return 0;
  // The local fields read back as if they were UTC, less the moment itself.
  const __time64_t as_utc = _mkgmtime64(&local);
  if (as_utc == -1) return 0;
  return static_cast<int32_t>(as_utc - moment);
}

}  // namespace platform
