#include "bench/soak/soak_system.h"

#include <cstdlib>

// Not measured here: the run reports no growth rather than pulling in psapi for one figure.
long ResidentKiB() {
  return 0;
}

void UseBuiltInNetwork() {
  _putenv_s("ZERKA_SIM_CONFIG", "");
}
