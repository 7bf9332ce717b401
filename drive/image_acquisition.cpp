/*
 * Samples the drive's process image at a fixed period, on a thread of its own or, with a virtual
 * clock installed, on that clock's ticks. SampleAt copies the image, Store derives events from it
 * and holds both back, and PublishHeld hands them to the readers under data_mutex_. CheckLink
 * refreshes the AL state and the image address that SampleAt loads, so sampling itself makes no
 * state request to the SDK.
 */
#include "drive/image_acquisition.h"

#include <chrono>

#include "drive/six_axis_drive.h"
#include "platform/winapi/clock.h"
#include "platform/winapi/fine_timer_resolution.h"
#include "platform/winapi/sampling_priority.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_network.h"

namespace drive {
namespace {

constexpr uint64_t kPeriodUs = uint64_t{ImageAcquisition::kPeriodMs} * 1000;
// Bits 0-3 of an AL state value; 8 is Operational, where process data is exchanged.
constexpr int32_t kAlStateMask = 0x0F;
constexpr int32_t kAlOperational = 8;

// An image that never settled still came from an operational drive, so the link counts as up. A
// missed deadline would count as down, which is why Store rules it out first.
bool LinkUp(SampleState state) {
  return state == SampleState::kValid || state == SampleState::kNeverSettled;
}

}  // namespace

const char* SampleStateWords(SampleState state) {
  switch (state) {
    case SampleState::kValid:
      return "sampled";
    case SampleState::kMissed:
      return "deadline missed";
    case SampleState::kNoImage:
      return "no process image of the drive";
    case SampleState::kNotOperational:
      return "drive not in Operational";
    case SampleState::kNeverSettled:
      return "process image never held still";
  }
  return "unknown";
}

ImageAcquisition::ImageAcquisition() = default;

ImageAcquisition::~ImageAcquisition() {
  Stop();
}

void ImageAcquisition::Start(const SixAxisDrive& drive) {
  if (running_.load()) return;
  drive_ = &drive;
  drive_found_ = drive.GetAxisCount() > 0;
  const auto first = drive.GetAxisInputImage(0);
  image_writes_.store(first ? drive.GetInputImageWrites() : nullptr);
  image_.store(first ? first->Address() : nullptr);
  al_state_.store(drive_found_ ? ecSlv_GetAlState_A(sdk::kNetwork, drive.GetSlaveIndex(), nullptr)
                               : 0);
  // Starting from zero makes a fault or warning already set in the first valid sample count as
  // newly risen.
  last_status_ = {};
  // Assumed up, so a drive that is down at the start gives a kLeftOperational event and one that
  // is up gives none.
  link_up_ = true;
  // Room for a reader holding the lock for a while, so that holding a sample back allocates
  // nothing in the common case.
  held_samples_.reserve(64);
  held_events_.reserve(64);
  stop_ = false;
  running_.store(true);

  platform::Clock& clock = platform::CurrentClock();
  next_deadline_us_ = clock.NowMicros();
  // Null without an installed virtual clock, which selects the thread below.
  virtual_clock_ = dynamic_cast<platform::VirtualClock*>(platform::InstalledClock());
  if (virtual_clock_ != nullptr) {
    // The first sample now, the others on the ticks that reach their deadlines.
    OnVirtualTick(next_deadline_us_);
    virtual_listener_ = virtual_clock_->Attach([this](uint64_t now_us) { OnVirtualTick(now_us); });
    return;
  }
  thread_ = std::thread([this] { Run(); });
}

void ImageAcquisition::Stop() {
  // The exchange lets one call do the teardown; a repeated Stop, such as the destructor's, returns
  // here.
  if (!running_.exchange(false)) return;
  if (virtual_clock_ != nullptr) {
    virtual_clock_->Detach(virtual_listener_);
    virtual_clock_ = nullptr;
  }
  if (thread_.joinable()) {
    {
      const std::lock_guard lock(wake_mutex_);
      // Set under wake_mutex_: otherwise the notification could fall between the loop's test of
      // stop_ and its wait, and be lost.
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  // The sampling side has ended: what it still held is the readers' now.
  const std::lock_guard lock(data_mutex_);
  PublishHeld();
}

void ImageAcquisition::CheckLink() {
  if (!running_.load() || !drive_found_) return;
  al_state_.store(ecSlv_GetAlState_A(sdk::kNetwork, drive_->GetSlaveIndex(), nullptr));
  if (image_.load() == nullptr) {
    const auto first = drive_->GetAxisInputImage(0);
    if (first) {
      // Stored before the address, because SampleAt takes a non-null image as the sign that the
      // write counter is there too.
      image_writes_.store(drive_->GetInputImageWrites());
      image_.store(first->Address());
    }
  }
}

void ImageAcquisition::Run() {
  // The 10 ms deadlines hold whatever the controller library does with the system's timers.
  const platform::FineTimerResolution fine_timers;
  // A busy machine would otherwise hold the thread past its deadlines.
  platform::RunAheadOfOrdinaryThreads();
  platform::Clock& clock = platform::CurrentClock();
  std::unique_lock lock(wake_mutex_);
  while (!stop_) {
    const uint64_t now = clock.NowMicros();
    if (now < next_deadline_us_) {
      // The wait can end early, by Stop or spuriously, so the loop goes back to test both stop_
      // and the clock.
      wake_.wait_for(lock, std::chrono::microseconds(next_deadline_us_ - now));
      continue;
    }
    lock.unlock();
    // Deadlines that passed whole while the thread was held off: each a gap of its own.
    while (now >= next_deadline_us_ + kPeriodUs) {
      // With a 10 ms period, a deadline of 100 ms and the time at 125 ms, gaps are stored for 100
      // and 110; the sample is then taken at 125 and the next deadline is 130.
      AcquiredSample missed;
      missed.time_us = next_deadline_us_;
      missed.state = SampleState::kMissed;
      missed_.fetch_add(1);
      Store(missed);
      next_deadline_us_ += kPeriodUs;
    }
    // Stamped with the real time, while the deadline advances by whole periods, so lateness does
    // not add up.
    SampleAt(now);
    next_deadline_us_ += kPeriodUs;
    lock.lock();
  }
}

// A tick that jumps several periods takes a sample for each deadline, stamped with that deadline,
// so virtual time has no missed ones.
void ImageAcquisition::OnVirtualTick(uint64_t now_us) {
  while (running_.load() && next_deadline_us_ <= now_us) {
    SampleAt(next_deadline_us_);
    next_deadline_us_ += kPeriodUs;
  }
}

void ImageAcquisition::SampleAt(uint64_t now_us) {
  AcquiredSample sample;
  sample.time_us = now_us;
  const uint8_t* image = image_.load();
  if (image == nullptr) {
    sample.state = SampleState::kNoImage;
  } else if ((al_state_.load() & kAlStateMask) != kAlOperational) {
    // The mask ignores the error flag: 0x18 still counts as Operational.
    sample.state = SampleState::kNotOperational;
  } else {
    sample.state =
        CopyConsistentImage(image, sample.image, image_writes_.load()) == SnapshotOutcome::kTaken
            ? SampleState::kValid
            : SampleState::kNeverSettled;
  }
  taken_.fetch_add(1);
  Store(sample);
}

// Runs on the sampling side, which alone touches the held lists until Stop has ended it; they
// therefore need no lock.
void ImageAcquisition::Store(const AcquiredSample& sample) {
  std::vector<DriveEvent> found;
  if (sample.state != SampleState::kMissed && drive_found_ && LinkUp(sample.state) != link_up_) {
    link_up_ = LinkUp(sample.state);
    found.push_back(
        DriveEvent{sample.time_us,
                   link_up_ ? DriveEventKind::kBackInOperational : DriveEventKind::kLeftOperational,
                   0, 0, sample.state});
  }
  // Other states leave last_status_ as it was, so a fault that rose while no image could be read
  // is reported with the next valid sample.
  if (sample.state == SampleState::kValid) {
    for (int32_t index = 0; index < cia402::kAxisCount; ++index) {
      const auto slot = static_cast<std::size_t>(index);
      const uint16_t status = sample.image.axes[slot].status_word;
      const uint16_t before = last_status_[slot];
      last_status_[slot] = status;
      const auto rose = [&](uint16_t bit) { return (status & bit) != 0 && (before & bit) == 0; };
      const auto cleared = [&](uint16_t bit) { return (status & bit) == 0 && (before & bit) != 0; };
      const auto add = [&](DriveEventKind kind) {
        found.push_back(DriveEvent{sample.time_us, kind, index + 1, status, sample.state});
      };
      if (rose(cia402::sw::kFault)) add(DriveEventKind::kFaultRose);
      if (rose(cia402::sw::kWarning)) add(DriveEventKind::kWarningRose);
      if (cleared(cia402::sw::kFault)) add(DriveEventKind::kFaultCleared);
      if (cleared(cia402::sw::kWarning)) add(DriveEventKind::kWarningCleared);
    }
  }
  held_samples_.push_back(sample);
  held_events_.insert(held_events_.end(), found.begin(), found.end());
  // Only tries the lock, so a slow reader cannot delay sampling. What stays held goes out, in
  // order, with a later Store that gets the lock, or in Stop.
  const std::unique_lock lock(data_mutex_, std::try_to_lock);
  if (lock.owns_lock()) PublishHeld();
}

void ImageAcquisition::PublishHeld() {
  for (const AcquiredSample& sample : held_samples_) {
    samples_.Push(sample);
    // Gaps carry no image and must not replace the latest real attempt.
    if (sample.state != SampleState::kMissed) latest_taken_ = sample;
  }
  for (const DriveEvent& event : held_events_) events_.Push(event);
  held_samples_.clear();
  held_events_.clear();
}

uint64_t ImageAcquisition::CopySamples(uint64_t& cursor, std::vector<AcquiredSample>& out) const {
  const std::lock_guard lock(data_mutex_);
  return samples_.CopyFrom(cursor, out);
}

uint64_t ImageAcquisition::NextSampleNumber() const {
  const std::lock_guard lock(data_mutex_);
  return samples_.NextNumber();
}

// The sample may be in a state other than kValid, so callers check that before using its image.
std::optional<AcquiredSample> ImageAcquisition::LatestSample() const {
  const std::lock_guard lock(data_mutex_);
  return latest_taken_;
}

uint64_t ImageAcquisition::CopyEvents(uint64_t& cursor, std::vector<DriveEvent>& out) const {
  const std::lock_guard lock(data_mutex_);
  return events_.CopyFrom(cursor, out);
}

}  // namespace drive
