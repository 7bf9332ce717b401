// The one reader of the drive's input image while the panel runs: a consistent snapshot every
// 10 ms, on absolute deadlines, on a thread of its own, so that a window thread that waits (a
// blocking SDO read, a message box, a mode wait) loses none. The samples go into a ring of 120 s
// that the windows copy from; the edges of the fault and warning bits (status word bits 3 and 7)
// of all six axes, and the drive leaving and re-entering Operational, go into a list of events.
//
// The thread calls nothing of the controller library: the library's calls are made on one thread,
// the window thread, and an SDO read on this thread would stop the sampling for up to its 1 s
// time-out. What it needs of the library is taken on the window thread and handed over: the
// image's address at Start (the buffer stays put while the network is open, and the thread is
// stopped before the network closes), and the drive slave's AL state whenever CheckLink runs.
//
// A deadline that passed while the thread was held off is stored as a missed sample, so that the
// plot breaks there instead of drawing a ramp. A sample taken while the image is missing, the
// slave is not in Operational or the image never held still is stored as invalid, with the reason.
//
// On a virtual clock (tests) there is no thread: the samples are taken on the clock's ticks, at
// their deadlines, by whoever advances the clock.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "drive/image_snapshot.h"
#include "drive/sequenced_ring.h"

class SixAxisDrive;
namespace platform {
class VirtualClock;
}

namespace drive {

enum class SampleState : uint8_t {
  kValid,
  kMissed,          // its deadline passed before the thread ran
  kNoImage,         // the controller library gives no input image for the drive
  kNotOperational,  // the drive's slave is not in Operational: its inputs are not exchanged
  kNeverSettled,    // no two consecutive copies of the image agreed
};

// "deadline missed", "drive not in Operational", ...
const char* SampleStateWords(SampleState state);

struct AcquiredSample {
  uint64_t time_us = 0;  // the program's clock: when it was taken, or the missed deadline
  SampleState state = SampleState::kMissed;
  ImageSnapshot image;  // meaningful when state is kValid
};

enum class DriveEventKind : uint8_t {
  kFaultRose,
  kFaultCleared,
  kWarningRose,
  kWarningCleared,
  kLeftOperational,
  kBackInOperational,
};

struct DriveEvent {
  uint64_t time_us = 0;  // the program's clock, at the sample that showed it
  DriveEventKind kind = DriveEventKind::kFaultRose;
  int32_t axis = 0;                       // drive axis 1-6; 0 for the drive as a whole
  uint16_t status_word = 0;               // the axis's status word that showed the edge
  SampleState why = SampleState::kValid;  // why the drive was left (kLeftOperational)
};

class ImageAcquisition {
 public:
  static constexpr uint32_t kPeriodMs = 10;
  static constexpr uint32_t kHistoryMs = 120'000;
  static constexpr std::size_t kSampleCapacity = kHistoryMs / kPeriodMs;
  static constexpr std::size_t kEventCapacity = 4096;

  ImageAcquisition();
  ~ImageAcquisition();
  ImageAcquisition(const ImageAcquisition&) = delete;
  ImageAcquisition& operator=(const ImageAcquisition&) = delete;

  // On the thread that calls the controller library, once the network is up: takes the drive's
  // image address and AL state, then samples until Stop. A second Start while running does
  // nothing.
  void Start(const SixAxisDrive& drive);
  // Stops the sampling and waits for its thread; before the network closes. The samples and
  // events stay readable. Does nothing when not running.
  void Stop();
  bool Running() const { return running_.load(); }

  // On the thread that calls the controller library, every few tens of milliseconds: asks the
  // AL state of the drive's slave for the samples that follow (and looks for the image again
  // while there is none).
  void CheckLink();

  // Copies the samples numbered `cursor` onward into `out`; returns how many of them were
  // overwritten before they were copied.
  uint64_t CopySamples(uint64_t& cursor, std::vector<AcquiredSample>& out) const;
  // The number the next sample will get: a reader that starts here sees what comes from now on.
  uint64_t NextSampleNumber() const;
  // The latest sample that was taken (not a missed deadline); none before the first.
  std::optional<AcquiredSample> LatestSample() const;
  // The same for the events.
  uint64_t CopyEvents(uint64_t& cursor, std::vector<DriveEvent>& out) const;

  // Since Start.
  uint64_t MissedDeadlines() const { return missed_.load(); }
  uint64_t SamplesTaken() const { return taken_.load(); }

 private:
  void Run();
  void OnVirtualTick(uint64_t now_us);
  // Takes the sample of one deadline at `now_us`.
  void SampleAt(uint64_t now_us);
  void Store(const AcquiredSample& sample);
  // Under data_mutex_: moves the held samples and events into the rings.
  void PublishHeld();

  std::atomic<bool> running_{false};
  // Set before image_, so that a sampler that finds the image finds its count of writes too.
  std::atomic<const uint32_t*> image_writes_{nullptr};
  std::atomic<const uint8_t*> image_{nullptr};
  std::atomic<int32_t> al_state_{0};
  const SixAxisDrive* drive_ = nullptr;
  bool drive_found_ = false;

  std::mutex wake_mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
  platform::VirtualClock* virtual_clock_ = nullptr;
  int virtual_listener_ = 0;
  uint64_t next_deadline_us_ = 0;

  // Kept by the sampling side only.
  std::array<uint16_t, cia402::kAxisCount> last_status_{};
  bool link_up_ = true;
  // What was found while a reader held data_mutex_, published with the next sample that finds it
  // free: the sampling thread never waits for a reader, which the system may hold off the
  // processor (a busy machine, a window thread) while it holds the lock, and with it the
  // deadlines of a thread that runs ahead of it.
  std::vector<AcquiredSample> held_samples_;
  std::vector<DriveEvent> held_events_;

  mutable std::mutex data_mutex_;
  SequencedRing<AcquiredSample> samples_{kSampleCapacity};
  SequencedRing<DriveEvent> events_{kEventCapacity};
  std::optional<AcquiredSample> latest_taken_;
  std::atomic<uint64_t> missed_{0};
  std::atomic<uint64_t> taken_{0};
};

}  // namespace drive
