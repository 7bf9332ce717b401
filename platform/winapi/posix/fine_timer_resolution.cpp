/*
 * Meets the interface with nothing to acquire or release; raised_ stays false.
 */
#include "platform/winapi/fine_timer_resolution.h"

namespace platform {

FineTimerResolution::FineTimerResolution() = default;

FineTimerResolution::~FineTimerResolution() = default;

}  // namespace platform
