#include "bench/soak/soak_system.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// Read from /proc (Linux); 0 where the process has no statm to read.
long ResidentKiB() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  long size = 0;
  long resident = 0;
  const int read = std::fscanf(statm, "%ld %ld", &size, &resident);
  std::fclose(statm);
  return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

void UseBuiltInNetwork() {
  unsetenv("ZERKA_SIM_CONFIG");
}
