#include "platform/winapi/local_time.h"

#include <ctime>

namespace platform {

int32_t LocalUtcOffsetSeconds(int64_t unix_seconds) {
  // localtime_r reads TZ again when it changed (through tzset), and is safe on any thread.
  tzset();
  const auto moment = static_cast<time_t>(unix_seconds);
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) return 0;
  return static_cast<int32_t>(local.tm_gmtoff);
}

}  // namespace platform
