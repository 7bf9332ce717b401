#include "drive/image_snapshot.h"

#include <cstring>

#include "cia402/pdo_field.h"
#include "drive/six_axis_drive.h"

namespace drive {
namespace {

using Raw = std::array<uint8_t, cia402::kImageSize>;

void Decode(const Raw& raw, ImageSnapshot& snapshot) {
  for (int index = 0; index < cia402::kAxisCount; ++index) {
    const uint8_t* record = raw.data() + static_cast<std::size_t>(index) * cia402::kAxisRecordSize;
    AxisInputs& axis = snapshot.axes[static_cast<std::size_t>(index)];
    axis.status_word = pdo::Load<uint16_t>(record, cia402::in::kStatusWord);
    axis.position_actual = pdo::Load<int32_t>(record, cia402::in::kPositionActual);
    axis.velocity_actual = pdo::Load<int32_t>(record, cia402::in::kVelocityActual);
    axis.mode_display = pdo::Load<int8_t>(record, cia402::in::kModeDisplay);
  }
  snapshot.digital_inputs = pdo::Load<uint16_t>(raw.data(), cia402::kIoWordOffset);
}

}  // namespace

SnapshotOutcome CopyConsistentImage(const uint8_t* image, ImageSnapshot& snapshot, int max_copies) {
  if (image == nullptr) return SnapshotOutcome::kNoImage;
  Raw copies[2];
  pdo::CopyOut(image, copies[0].data(), cia402::kImageSize);
  for (int copy = 1; copy < max_copies; ++copy) {
    Raw& latest = copies[copy % 2];
    const Raw& before = copies[(copy + 1) % 2];
    pdo::CopyOut(image, latest.data(), cia402::kImageSize);
    if (std::memcmp(latest.data(), before.data(), latest.size()) == 0) {
      Decode(latest, snapshot);
      return SnapshotOutcome::kTaken;
    }
  }
  return SnapshotOutcome::kNeverSettled;
}

SnapshotOutcome TakeSnapshot(const SixAxisDrive& drive, ImageSnapshot& snapshot) {
  const auto first = drive.GetAxisInputImage(0);
  return CopyConsistentImage(first ? first->Address() : nullptr, snapshot);
}

}  // namespace drive
