// One consistent copy of the drive's input image: the six axes' input records and the digital
// inputs, every value whole and all of them from one bus cycle.
//
// The bus rewrites the image on its own thread while the program reads it, byte by byte, so a
// single copy may hold the start of one cycle and the end of the next, and a multi-byte value may
// be torn across them. The controller library offers no cycle counter to tell, so the image is
// copied until two consecutive copies agree: a copy that a cycle's write overlapped differs from
// the whole copy after it. The number of copies is bounded; an image that never holds still that
// long is reported, never returned half-updated. What no comparison of copies can see is a writer
// stopped in the middle of writing the image (its thread preempted between two of its stores) for
// longer than both copies take: both then agree on the half-written image. Only a cycle counter
// written by the library around the image would close that; none is offered.
#pragma once

#include <array>
#include <cstdint>

#include "cia402/cia402.h"

class SixAxisDrive;

namespace drive {

struct AxisInputs {
  uint16_t status_word = 0;     // 0x6041
  int32_t position_actual = 0;  // 0x6064
  int32_t velocity_actual = 0;  // 0x606C
  int8_t mode_display = 0;      // 0x6061
};

struct ImageSnapshot {
  std::array<AxisInputs, cia402::kAxisCount> axes{};
  uint16_t digital_inputs = 0;

  // Drive axis 1-6.
  const AxisInputs& Axis(int32_t axis) const { return axes[static_cast<std::size_t>(axis - 1)]; }
};

enum class SnapshotOutcome : uint8_t {
  kTaken,
  kNoImage,       // the controller library gives no input image for the drive
  kNeverSettled,  // no two consecutive copies agreed within the bound
};

// Copies before giving up. A copy takes well under a microsecond and a cycle writes the image
// once, so two copies disagree only when a write fell between them; many in a row means the
// reading thread was preempted across cycles again and again.
inline constexpr int kSnapshotCopies = 16;

// From the first byte of the drive's input image (cia402::kImageSize bytes). Calls nothing of the
// controller library: any thread may take it while the image stays valid.
SnapshotOutcome CopyConsistentImage(const uint8_t* image, ImageSnapshot& snapshot,
                                    int max_copies = kSnapshotCopies);

// Looks the image up through the drive first: an SDK call, so only where the SDK is called.
SnapshotOutcome TakeSnapshot(const SixAxisDrive& drive, ImageSnapshot& snapshot);

}  // namespace drive
