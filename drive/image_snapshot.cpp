/*
 * Turns the drive's live input image into a snapshot that holds still. TakeSnapshot finds the
 * image and its write count through the drive and hands both to CopyConsistentImage, which judges
 * a copy by the count where there is one and otherwise by comparing successive copies. Bytes are
 * decoded only once a copy is accepted, so on failure the caller's snapshot keeps its former
 * contents.
 */
#include "drive/image_snapshot.h"

#include <atomic>
#include <cstring>
#include <thread>

#include "cia402/pdo_field.h"
#include "drive/six_axis_drive.h"

namespace drive {
namespace {

using Raw = std::array<uint8_t, cia402::kImageSize>;

void Decode(const Raw& raw, ImageSnapshot& snapshot) {
  for (int index = 0; index < cia402::kAxisCount; ++index) {
    // Records lie back to back, 11 bytes each: index 2 starts at byte 22.
    const uint8_t* record = raw.data() + static_cast<std::size_t>(index) * cia402::kAxisRecordSize;
    AxisInputs& axis = snapshot.axes[static_cast<std::size_t>(index)];
    axis.status_word = pdo::Load<uint16_t>(record, cia402::in::kStatusWord);
    axis.position_actual = pdo::Load<int32_t>(record, cia402::in::kPositionActual);
    axis.velocity_actual = pdo::Load<int32_t>(record, cia402::in::kVelocityActual);
    axis.mode_display = pdo::Load<int8_t>(record, cia402::in::kModeDisplay);
  }
  snapshot.digital_inputs = pdo::Load<uint16_t>(raw.data(), cia402::kIoWordOffset);
}

uint32_t LoadCount(const uint32_t* writes, std::memory_order order) {
  return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(*writes)).load(order);
}

SnapshotOutcome CopyCounted(const uint8_t* image, const uint32_t* writes, ImageSnapshot& snapshot) {
  Raw copy;
  for (int attempt = 0; attempt < kSnapshotCopies + kCountedPauses; ++attempt) {
    if (attempt >= kSnapshotCopies) std::this_thread::sleep_for(kCountedPause);
    const uint32_t before = LoadCount(writes, std::memory_order_acquire);
    // A write is under way, so a copy now could be torn; the skipped attempt still counts towards
    // the bound.
    if ((before & 1U) != 0) continue;
    // Each byte read with acquire: a byte of a later write brings that write's odd count with it,
    // so the count read after the copy then differs.
    for (std::size_t i = 0; i < copy.size(); ++i) {
      copy[i] =
          std::atomic_ref<uint8_t>(const_cast<uint8_t&>(image[i])).load(std::memory_order_acquire);
    }
    // Relaxed is enough: the acquire loads above keep this load from moving ahead of them. With 6
    // before, a 7 or 8 here rejects the copy.
    if (LoadCount(writes, std::memory_order_relaxed) == before) {
      Decode(copy, snapshot);
      return SnapshotOutcome::kTaken;
    }
  }
  return SnapshotOutcome::kNeverSettled;
}

}  // namespace

SnapshotOutcome CopyConsistentImage(const uint8_t* image, ImageSnapshot& snapshot,
                                    const uint32_t* writes, int max_copies) {
  if (image == nullptr) return SnapshotOutcome::kNoImage;
  if (writes != nullptr) return CopyCounted(image, writes, snapshot);
  Raw copies[2];
  pdo::CopyOut(image, copies[0].data(), cia402::kImageSize);
  for (int copy = 1; copy < max_copies; ++copy) {
    // The buffers take turns: copy 1 fills copies[1] and is compared with copies[0], copy 2
    // overwrites copies[0] and is compared with copies[1].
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
  // Record 0 lies at offset 0, so its address is that of the whole image.
  const auto first = drive.GetAxisInputImage(0);
  if (!first) return SnapshotOutcome::kNoImage;
  return CopyConsistentImage(first->Address(), snapshot, drive.GetInputImageWrites());
}

}  // namespace drive
