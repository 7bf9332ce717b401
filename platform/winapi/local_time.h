// Local time as the C library's time zone has it (the TZ variable where set, else the system's
// setting): its offset from UTC at a given moment, summer time included.
#pragma once

#include <cstdint>

namespace platform {

// Seconds east of UTC of local time at `unix_seconds` (0 where the zone cannot be read).
int32_t LocalUtcOffsetSeconds(int64_t unix_seconds);

}  // namespace platform
