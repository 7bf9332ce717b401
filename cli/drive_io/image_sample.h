// One axis's records of the drive's process image, read together: what the master last sent
// (control word, target position and velocity, mode) and what the drive last reported (status
// word, feedback position and velocity, mode display).
#pragma once

#include <cstdint>
#include <optional>

#include "drive/six_axis_drive.h"

namespace vexo_cli {

struct ImageSample {
  uint16_t control_word = 0;
  int32_t target_position = 0;
  int32_t target_velocity = 0;
  int8_t mode = 0;
  uint16_t status_word = 0;
  int32_t position = 0;  // 0x6064
  int32_t velocity = 0;  // 0x606C
  int8_t mode_display = 0;
};

// None when the drive gives no process image for the axis (1-6).
std::optional<ImageSample> SampleImage(const SixAxisDrive& drive, int32_t axis);

}  // namespace vexo_cli
