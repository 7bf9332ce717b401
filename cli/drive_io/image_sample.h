// One axis's records of the drive's process image: what the drive last reported (status word,
// feedback position and velocity, mode display), from one consistent snapshot of the input image
// (drive/image_snapshot.h: every value whole, all from one bus cycle), and, with it, what the
// master last sent (control word, target position and velocity, mode).
#pragma once

#include <cstdint>
#include <optional>

#include "drive/six_axis_drive.h"

namespace vexo_cli {

// One bus cycle's input record of a drive axis.
struct InputSnapshot {
  uint16_t status_word = 0;
  int32_t position_actual = 0;  // 0x6064
  int32_t velocity_actual = 0;  // 0x606C
  int8_t mode_display = 0;      // 0x6061
};
// None when the SDK gives no input buffer for the drive axis (1-6), or the image never held still
// long enough for a consistent copy.
std::optional<InputSnapshot> SnapshotInputs(const SixAxisDrive& drive, int32_t axis);

// The input snapshot and the output record beside it.
struct ImageSample : InputSnapshot {
  uint16_t control_word = 0;
  int32_t target_position = 0;
  int32_t target_velocity = 0;
  int8_t mode = 0;
};
// None when the drive gives no process image for the axis (1-6).
std::optional<ImageSample> SampleImage(const SixAxisDrive& drive, int32_t axis);

}  // namespace vexo_cli
