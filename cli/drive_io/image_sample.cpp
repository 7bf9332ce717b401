#include "cli/drive_io/image_sample.h"

#include "cia402/pdo_field.h"

namespace vexo_cli {

std::optional<ImageSample> SampleImage(const SixAxisDrive& drive, int32_t axis) {
  const auto in = drive.GetAxisInputImage(axis - 1);
  const auto out = drive.GetAxisOutputImage(axis - 1);
  if (!in || !out) return std::nullopt;
  ImageSample sample;
  const uint8_t* inputs = in->Address();
  sample.status_word = pdo::Load<uint16_t>(inputs, cia402::in::kStatusWord);
  sample.position = pdo::Load<int32_t>(inputs, cia402::in::kPositionActual);
  sample.velocity = pdo::Load<int32_t>(inputs, cia402::in::kVelocityActual);
  sample.mode_display = pdo::Load<int8_t>(inputs, cia402::in::kModeDisplay);
  sample.control_word = out->ControlWord();
  sample.target_position = out->TargetPosition();
  sample.target_velocity = out->TargetVelocity();
  sample.mode = out->ModeOfOperation();
  return sample;
}

}  // namespace vexo_cli
