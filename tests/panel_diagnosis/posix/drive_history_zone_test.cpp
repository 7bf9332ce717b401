// The drive history's clock in time zones given as POSIX TZ rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "panel/drive_history.h"
#include "platform/winapi/local_time.h"

namespace {

// A fixed zone, summer time included (a POSIX TZ rule, so no zone database is needed): the
// offset follows the moment, and the history's clock shows it. The Windows C library knows
// only the United States' summer-time rules in TZ, so this test is for POSIX only.
TEST(DriveHistory, TheOffsetIsTheZonesAtThatMoment) {
  const char* saved = std::getenv("TZ");
  const std::string previous = saved != nullptr ? saved : "";
  struct Case {
    const char* zone;
    int64_t unix_seconds;
    int32_t offset_seconds;
  };
  const Case cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1797562201, 3600},  // December
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1782907200, 7200},  // July
      {"IST-5:30", 1782907200, 19800},
      {"NST3:30NDT,M3.2.0,M11.1.0", 1797562201, -12600},
      {"UTC0", 1797562201, 0},
  };
  for (const Case& c : cases) {
    setenv("TZ", c.zone, 1);
    EXPECT_EQ(platform::LocalUtcOffsetSeconds(c.unix_seconds), c.offset_seconds) << c.zone;
  }
  setenv("TZ", "IST-5:30", 1);
  EXPECT_TRUE(LocalWallClockNow().ends_with("+05:30")) << LocalWallClockNow();
  if (saved != nullptr) {
    setenv("TZ", previous.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
