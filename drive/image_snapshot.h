// One consistent copy of the drive's input image: the six axes' input records and the digital
// inputs, every value whole and all of them from one bus cycle.
//
// The bus rewrites the image on its own thread while the program reads it, byte by byte, so a
// single copy may hold the start of one cycle and the end of the next, and a multi-byte value may
// be torn across them. Where the controller library counts its writes of the image (odd while one
// is under way), a copy is whole when the same even count stands before and after it. Where it
// does not (a controller library need not), the image is copied until two consecutive copies
// agree: a copy that a cycle's write overlapped differs from the whole copy after it. Both ways
// are bounded; an image that never holds still that long is reported, never returned
// half-updated. What no comparison of copies can see is a writer stopped in the middle of writing
// the image (its thread, or the processor it runs on, held between two of its stores) for longer
// than both copies take: both then agree on the half-written image. Seen against the simulated bus
// at 100 us on a loaded machine, a few times in ten million; only the count closes it.
#pragma once

#include <array>
#include <chrono>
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

// Where the count says a write is under way or one came between: kSnapshotCopies copies back to
// back, then up to kCountedPauses more, each after a pause of kCountedPause that lets the bus's
// thread finish its write even where it runs below the reading thread (a sampling thread ahead of
// ordinary ones) on the same processor. Bounds the wait for a writer held mid-write to about 2 ms.
inline constexpr int kCountedPauses = 20;
inline constexpr std::chrono::microseconds kCountedPause{100};

// From the first byte of the drive's input image (cia402::kImageSize bytes) and, where the library
// keeps one, the count of its writes (SixAxisDrive::GetInputImageWrites; else null). Calls nothing
// of the controller library: any thread may take it while the image stays valid.
SnapshotOutcome CopyConsistentImage(const uint8_t* image, ImageSnapshot& snapshot,
                                    const uint32_t* writes = nullptr,
                                    int max_copies = kSnapshotCopies);

// Looks the image up through the drive first: an SDK call, so only where the SDK is called.
SnapshotOutcome TakeSnapshot(const SixAxisDrive& drive, ImageSnapshot& snapshot);

}  // namespace drive
