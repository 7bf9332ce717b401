/*
 * Appends each device event to a log file that is opened afresh per call; an unset path or failed
 * open drops the line silently.
 */
#include "sim/facade/device_log.h"

#include <cstdio>
#include <cstdlib>

namespace zsim::facade {

void LogDeviceEvent(const char* line) {
  const char* path = std::getenv("ZERKA_SIM_DEVICE_LOG");
  if (path == nullptr || *path == '\0') return;
  if (std::FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
  }
}

}  // namespace zsim::facade
