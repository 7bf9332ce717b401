// The consistent snapshot of the drive's input image, and the acquisition that takes one every
// 10 ms: its samples on their deadlines, the fault and warning edges it finds, and the samples it
// marks invalid when the image is missing or the drive leaves Operational. On the fake SDK and
// the virtual clock.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cia402/pdo_field.h"
#include "drive/image_acquisition.h"
#include "drive/image_snapshot.h"
#include "drive/six_axis_drive.h"
#include "fake_drive_sdk.h"
#include "platform/winapi/clock.h"

namespace drive_test {
namespace {

using drive::AcquiredSample;
using drive::DriveEvent;
using drive::DriveEventKind;
using drive::SampleState;

// Writes one axis record straight into the fake's input image, without an SDK call, as bus traffic
// would. Axes count from 1, so axis 3 starts at byte 22. A running acquisition sees the change at
// its next sample.
void SetAxisInputs(FakeDriveSdk& fake, int axis, uint16_t status, int32_t position,
                   int32_t velocity, int8_t mode) {
  uint8_t* record = fake.inputs.data() + static_cast<std::size_t>(axis - 1) * 11;
  pdo::Store<uint16_t>(record, 0, status);
  pdo::Store<int32_t>(record, 2, position);
  pdo::Store<int32_t>(record, 6, velocity);
  pdo::Store<int8_t>(record, 10, mode);
}

TEST(ImageSnapshot, DecodesEveryAxisAndTheInputsFromTheirOffsets) {
  FakeDriveSdk fake;
  // Each axis gets its own values, and the bytes within a velocity differ too, so a wrong offset,
  // a swapped axis or a wrong byte order would fail a comparison below.
  for (int axis = 1; axis <= 6; ++axis) {
    SetAxisInputs(fake, axis, static_cast<uint16_t>(0x1230 + axis), -1'000'000 * axis,
                  0x01020304 * axis, static_cast<int8_t>(-axis));
  }
  pdo::Store<uint16_t>(fake.inputs.data(), 66, 0xBEEF);
  SixAxisDrive drive;
  drive::ImageSnapshot snapshot;
  ASSERT_EQ(drive::TakeSnapshot(drive, snapshot), drive::SnapshotOutcome::kTaken);
  for (int axis = 1; axis <= 6; ++axis) {
    EXPECT_EQ(snapshot.Axis(axis).status_word, 0x1230 + axis);
    EXPECT_EQ(snapshot.Axis(axis).position_actual, -1'000'000 * axis);
    EXPECT_EQ(snapshot.Axis(axis).velocity_actual, 0x01020304 * axis);
    EXPECT_EQ(snapshot.Axis(axis).mode_display, -axis);
  }
  EXPECT_EQ(snapshot.digital_inputs, 0xBEEF);

  fake.give_inputs = false;
  EXPECT_EQ(drive::TakeSnapshot(drive, snapshot), drive::SnapshotOutcome::kNoImage);
  EXPECT_EQ(drive::CopyConsistentImage(nullptr, snapshot), drive::SnapshotOutcome::kNoImage);
}

// A write held halfway (its thread preempted between two stores) leaves an image that holds still:
// two copies agree on it. Only the library's count of writes, odd while one is under way, tells.
TEST(ImageSnapshot, TrustsTheLibrarysCountOfWritesOverTwoAgreeingCopies) {
  std::array<uint8_t, cia402::kImageSize> image{};
  uint8_t* record = image.data() + 2 * cia402::kAxisRecordSize;
  pdo::Store<int32_t>(record, cia402::in::kPositionActual, 123456);
  drive::ImageSnapshot snapshot;
  struct Case {
    std::optional<uint32_t> writes;
    drive::SnapshotOutcome outcome;
  };
  // The image never changes in this test, so two copies of it are bound to agree and the count
  // alone decides. Odd counts (7 and 0xFFFFFFFF) mean a write is under way and the copy never
  // settles; even ones (8 and 0) let it through, as does having no count.
  for (const Case& c :
       {Case{std::nullopt, drive::SnapshotOutcome::kTaken},
        Case{7u, drive::SnapshotOutcome::kNeverSettled},
        Case{0xFFFFFFFFu, drive::SnapshotOutcome::kNeverSettled},
        Case{8u, drive::SnapshotOutcome::kTaken}, Case{0u, drive::SnapshotOutcome::kTaken}}) {
    // Cleared so that a position left by an earlier case cannot pass for a fresh copy.
    snapshot = {};
    const uint32_t* writes = c.writes ? &*c.writes : nullptr;
    EXPECT_EQ(drive::CopyConsistentImage(image.data(), snapshot, writes), c.outcome)
        << (c.writes ? std::to_string(*c.writes) : "no count");
    if (c.outcome == drive::SnapshotOutcome::kTaken) {
      EXPECT_EQ(snapshot.Axis(3).position_actual, 123456);
    }
  }

  FakeDriveSdk fake;
  const SixAxisDrive drive;
  EXPECT_EQ(drive.GetInputImageWrites(), nullptr) << "a library without the count";
}

// The clock starts at 1 s, so expected times are 1'000'000 plus the time advanced. The acquisition
// is declared after the clock, the fake and the drive, and so is destroyed before them.
class ImageAcquisitionTest : public ::testing::Test {
 protected:
  // The cursor moves past what was copied, so each call returns just the samples taken since the
  // last one. CopySamples returns how many were overwritten before they could be read.
  std::vector<AcquiredSample> NewSamples() {
    std::vector<AcquiredSample> samples;
    EXPECT_EQ(acquisition.CopySamples(sample_cursor, samples), 0u) << "none overwritten";
    return samples;
  }
  std::vector<DriveEvent> NewEvents() {
    std::vector<DriveEvent> events;
    acquisition.CopyEvents(event_cursor, events);
    return events;
  }
  uint64_t NowUs() { return clock.NowMicros(); }

  platform::VirtualClock clock{1'000'000};
  platform::ScopedClock scoped{clock};
  FakeDriveSdk fake;
  SixAxisDrive drive;
  drive::ImageAcquisition acquisition;
  uint64_t sample_cursor = 0;
  uint64_t event_cursor = 0;
};

TEST_F(ImageAcquisitionTest, SamplesEveryTenMillisecondsOnItsDeadlinesWithoutCallingTheSdk) {
  SetAxisInputs(fake, 3, 0x0237, 4242, -17, 1);
  acquisition.Start(drive);
  // Counted after Start, so any SDK calls made there to find the image are left out. From here on
  // the samples are read from memory.
  const std::size_t calls_at_start = fake.TotalCalls();
  clock.Advance(1'000'000);
  const std::vector<AcquiredSample> samples = NewSamples();
  // 1'000'000 / 10'000 = 100 periods, plus the sample that Start takes at once.
  ASSERT_EQ(samples.size(), 101u) << "one at the start, then one per 10 ms";
  for (std::size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(samples[i].time_us, 1'000'000 + i * 10'000);
    EXPECT_EQ(samples[i].state, SampleState::kValid);
  }
  EXPECT_EQ(samples.back().image.Axis(3).position_actual, 4242);
  EXPECT_EQ(samples.back().image.Axis(3).velocity_actual, -17);
  EXPECT_EQ(fake.TotalCalls(), calls_at_start) << "the sampling calls nothing of the SDK";
  EXPECT_EQ(acquisition.MissedDeadlines(), 0u);

  acquisition.Stop();
  clock.Advance(100'000);
  EXPECT_TRUE(NewSamples().empty()) << "stopped";
}

TEST_F(ImageAcquisitionTest, FindsEachEdgeOfTheFaultAndWarningBitsOnEveryAxisOnce) {
  acquisition.Start(drive);
  // A sample falls on 1'020'000 exactly, before the inputs change. The new bits are thus first
  // seen at 1'030'000, and the sample at 1'040'000 finds them still set and must not report them
  // again.
  clock.Advance(20'000);
  SetAxisInputs(fake, 2, 0x0008, 0, 0, 0);  // fault rises
  SetAxisInputs(fake, 6, 0x0080, 0, 0, 0);  // warning rises
  clock.Advance(20'000);
  SetAxisInputs(fake, 2, 0x0000, 0, 0, 0);
  clock.Advance(20'000);
  SetAxisInputs(fake, 6, 0x0000, 0, 0, 0);
  clock.Advance(20'000);
  const std::vector<DriveEvent> events = NewEvents();
  struct Expected {
    DriveEventKind kind;
    int32_t axis;
    uint64_t time_us;
  };
  // Both rises belong to the same sample and come in axis order. The fault is cleared after the
  // sample at 1'040'000 and found at 1'050'000; the warning is cleared after 1'060'000 and found
  // at 1'070'000.
  const Expected expected[] = {
      {DriveEventKind::kFaultRose, 2, 1'030'000},
      {DriveEventKind::kWarningRose, 6, 1'030'000},
      {DriveEventKind::kFaultCleared, 2, 1'050'000},
      {DriveEventKind::kWarningCleared, 6, 1'070'000},
  };
  ASSERT_EQ(events.size(), std::size(expected));
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, expected[i].kind) << i;
    EXPECT_EQ(events[i].axis, expected[i].axis) << i;
    EXPECT_EQ(events[i].time_us, expected[i].time_us) << i;
  }
  EXPECT_EQ(events[0].status_word, 0x0008);
}

TEST_F(ImageAcquisitionTest, MarksSamplesInvalidWhileTheDriveIsOutOfOperationalAndSaysWhen) {
  acquisition.Start(drive);
  clock.Advance(50'000);
  fake.al_state = 4;  // SafeOp, as the window thread's next link check finds
  // The sampling does not ask for the AL state itself. It goes by what the last CheckLink found,
  // so without this call the samples would stay valid.
  acquisition.CheckLink();
  const uint64_t left_at = NowUs();
  SetAxisInputs(fake, 1, 0x0008, 0, 0, 0);  // a frozen or stale image shows no edge
  clock.Advance(100'000);
  fake.al_state = 8;
  acquisition.CheckLink();
  // Cleared before the next sample is due; otherwise the first valid sample would show the fault
  // bit and add a third event.
  SetAxisInputs(fake, 1, 0x0000, 0, 0, 0);
  const uint64_t back_at = NowUs();
  clock.Advance(50'000);

  std::size_t invalid = 0;
  for (const AcquiredSample& sample : NewSamples()) {
    // The sample at left_at (1'050'000) was taken before the link check and is still valid, and
    // the one at back_at (1'150'000) came before the second check and is still invalid. That
    // leaves 1'060'000 to 1'150'000, ten samples.
    const bool out = sample.time_us > left_at && sample.time_us <= back_at;
    EXPECT_EQ(sample.state, out ? SampleState::kNotOperational : SampleState::kValid)
        << sample.time_us;
    if (out) ++invalid;
  }
  EXPECT_EQ(invalid, 10u);
  const std::vector<DriveEvent> events = NewEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, DriveEventKind::kLeftOperational);
  EXPECT_EQ(events[0].why, SampleState::kNotOperational);
  // The event carries the time of the first sample affected, one period after the check, and not
  // the time of the check itself.
  EXPECT_EQ(events[0].time_us, left_at + 10'000);
  EXPECT_EQ(events[1].kind, DriveEventKind::kBackInOperational);
  EXPECT_EQ(events[1].time_us, back_at + 10'000);
}

TEST_F(ImageAcquisitionTest, AnImageThatAppearsLaterIsFoundByTheLinkCheck) {
  fake.give_inputs = false;
  acquisition.Start(drive);
  clock.Advance(30'000);
  fake.give_inputs = true;
  // The buffer is handed out again, but the acquisition has no pointer to it until the link check
  // asks the SDK once more.
  acquisition.CheckLink();
  clock.Advance(20'000);
  std::vector<SampleState> states;
  for (const AcquiredSample& sample : NewSamples()) states.push_back(sample.state);
  // The four samples at 0, 10, 20 and 30 ms come before the check and have no image; those at 40
  // and 50 ms are valid.
  const std::vector<SampleState> expected = {SampleState::kNoImage, SampleState::kNoImage,
                                             SampleState::kNoImage, SampleState::kNoImage,
                                             SampleState::kValid,   SampleState::kValid};
  EXPECT_EQ(states, expected);
  const std::vector<DriveEvent> events = NewEvents();
  ASSERT_EQ(events.size(), 2u);
  // Starting without an image counts as leaving Operational too; the reason in the event tells the
  // two cases apart.
  EXPECT_EQ(events[0].kind, DriveEventKind::kLeftOperational);
  EXPECT_EQ(events[0].why, SampleState::kNoImage);
  EXPECT_EQ(events[1].kind, DriveEventKind::kBackInOperational);
}

TEST_F(ImageAcquisitionTest, AReaderThatFallsBehindTheRingLearnsHowManyItLost) {
  acquisition.Start(drive);
  clock.Advance(130'000'000);  // 130 s: more than the 120 s the ring holds
  // The fixture's NewSamples is not used here, because it expects that nothing was overwritten.
  std::vector<AcquiredSample> samples;
  // 130 s gives 13'000 periods and so 13'001 samples with the one at the start. The ring keeps the
  // newest 12'000, and the reader is told of the 1'001 it missed.
  EXPECT_EQ(acquisition.CopySamples(sample_cursor, samples), 13'001u - 12'000u);
  EXPECT_EQ(samples.size(), 12'000u);
  EXPECT_EQ(samples.back().time_us, 131'000'000u);
}

}  // namespace
}  // namespace drive_test
