// Which failures of the status refresh's reads reach the operator in a box. Each read is reported
// when it fails; a read that then fails again the same way (same axis, same error code) on the
// following ticks is not boxed again until it has succeeded in between or fails differently. So a
// read that keeps failing (an object that times out) is reported once instead of on every tick,
// and the panel stays usable: the operator can still close it. The refresh shows a repeated
// failure in the field's tool tip meanwhile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class RefreshFailureFilter {
 public:
  // The refresh's reads: the status word, then the two positions and the two velocities.
  static constexpr std::size_t kReadCount = 5;

  // A failure of read `read` (below kReadCount) for `axis` with `code`: true when it is to be
  // shown in a box, that is when it differs from the one last shown for this read or the read has
  // succeeded since. Remembers it either way.
  bool IsNewFailure(std::size_t read, int32_t axis, int32_t code);
  // The read succeeded: its next failure is new whatever it is.
  void Succeeded(std::size_t read);

 private:
  struct Reported {
    bool active = false;
    int32_t axis = 0;
    int32_t code = 0;
  };
  std::array<Reported, kReadCount> reported_{};
};
