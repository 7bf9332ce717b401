/*
 * Remembers the last failure of each read, so that only a different failure, or one after a
 * success, counts as new.
 */
#include "panel/refresh_failure_filter.h"

bool RefreshFailureFilter::IsNewFailure(std::size_t read, int32_t axis, int32_t code) {
  // There is no slot to remember this read in, so its failures all count as new.
  if (read >= kReadCount) return true;
  Reported& last = reported_[read];
  const bool same = last.active && last.axis == axis && last.code == code;
  last = {true, axis, code};
  return !same;
}

void RefreshFailureFilter::Succeeded(std::size_t read) {
  if (read < kReadCount) reported_[read].active = false;
}
