#include "cli/drive_io/image_sample.h"

#include "cia402/cia402.h"
#include "cia402/pdo_field.h"

namespace vexo_cli {

std::optional<InputSnapshot> SnapshotInputs(const SixAxisDrive& drive, int32_t axis) {
  const auto record = drive.GetAxisInputImage(axis - 1);
  if (!record) return std::nullopt;
  uint8_t copy[cia402::kAxisRecordSize];
  pdo::CopyOut(record->Address(), copy, sizeof(copy));
  InputSnapshot snapshot;
  snapshot.status_word = pdo::Load<uint16_t>(copy, cia402::in::kStatusWord);
  snapshot.position_actual = pdo::Load<int32_t>(copy, cia402::in::kPositionActual);
  snapshot.velocity_actual = pdo::Load<int32_t>(copy, cia402::in::kVelocityActual);
  snapshot.mode_display = pdo::Load<int8_t>(copy, cia402::in::kModeDisplay);
  return snapshot;
}

std::optional<ImageSample> SampleImage(const SixAxisDrive& drive, int32_t axis) {
  const auto inputs = SnapshotInputs(drive, axis);
  const auto out = drive.GetAxisOutputImage(axis - 1);
  if (!inputs || !out) return std::nullopt;
  ImageSample sample;
  static_cast<InputSnapshot&>(sample) = *inputs;
  sample.control_word = out->ControlWord();
  sample.target_position = out->TargetPosition();
  sample.target_velocity = out->TargetVelocity();
  sample.mode = out->ModeOfOperation();
  return sample;
}

}  // namespace vexo_cli
