/*
 * Copies one axis's values out of the drive's process image. SnapshotInputs takes the inputs from
 * one snapshot of the whole image, and SampleImage builds on it by adding the output record.
 * Either gives none instead of a partly filled result.
 */
#include "cli/drive_io/image_sample.h"

#include "cia402/cia402.h"
#include "drive/image_snapshot.h"

namespace vexo_cli {

std::optional<InputSnapshot> SnapshotInputs(const SixAxisDrive& drive, int32_t axis) {
  // Checked before the snapshot is taken, so that image.Axis is reached with an axis from 1 to
  // kAxisCount.
  if (axis < 1 || axis > cia402::kAxisCount) return std::nullopt;
  drive::ImageSnapshot image;
  if (drive::TakeSnapshot(drive, image) != drive::SnapshotOutcome::kTaken) return std::nullopt;
  const drive::AxisInputs& inputs = image.Axis(axis);
  InputSnapshot snapshot;
  snapshot.status_word = inputs.status_word;
  snapshot.position_actual = inputs.position_actual;
  snapshot.velocity_actual = inputs.velocity_actual;
  snapshot.mode_display = inputs.mode_display;
  return snapshot;
}

std::optional<ImageSample> SampleImage(const SixAxisDrive& drive, int32_t axis) {
  const auto inputs = SnapshotInputs(drive, axis);
  // Output records count from 0, so axis 1 is record 0. They are read after the snapshot and may
  // belong to a later cycle than the inputs.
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
