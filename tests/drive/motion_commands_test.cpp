// The CiA 402 command sequences on the virtual clock: every level of the control word and the
// mode byte, with how long it was held, as a drive sampling once per millisecond would see it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "cia402/pdo_field.h"
#include "drive/six_axis_drive.h"
#include "fake_drive_sdk.h"
#include "platform/winapi/clock.h"

namespace drive_test {
namespace {

// Drives the motion commands of SixAxisDrive through a fake SDK on a virtual clock and compares
// what they put in the output record over time. A clock listener samples one axis after each
// millisecond and merges equal neighbouring samples into one Level, so a command's whole sequence
// becomes a short list. The same listener plays the drive's side by copying the requested mode
// into the input record after a set delay. Tests preset the records, issue a command, then check
// the levels, the final bytes and the error code. The last tests use their own clock to cross the
// wrap of the millisecond counter.
struct Level {
  uint16_t control_word;
  int8_t mode;
  uint32_t millis;
  bool operator==(const Level&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Level& l) {
  return os << "{cw 0x" << std::hex << l.control_word << std::dec << ", mode " << int{l.mode}
            << ", " << l.millis << " ms}";
}

// A fixture whose clock listener plays a drive that shows a requested mode after a delay (or
// never) and records, after every millisecond, the control word and mode byte of one axis.
class MotionCommands : public ::testing::Test {
 protected:
  static constexpr int32_t kAxis = 2;
  // Records are 11 bytes long and packed one after another, so axis 2 starts at byte 11. In the
  // output record the control word is at 0, the target position at 2, the target velocity at 6 and
  // the mode at 10: 2 + 4 + 4 + 1 = 11.
  static constexpr std::size_t kRecord = 11 * (kAxis - 1);

  MotionCommands() {
    listener_ = clock.Attach([this](uint64_t) { Tick(); });
  }
  // The listener holds this fixture's address, so it has to be gone before the members it reads
  // are destroyed.
  ~MotionCommands() override { clock.Detach(listener_); }

  uint8_t* Out() { return fake.outputs.data() + kRecord; }
  uint8_t* In() { return fake.inputs.data() + kRecord; }
  uint16_t ControlWord() { return pdo::Load<uint16_t>(Out(), 0); }
  void SetControlWord(uint16_t v) { pdo::Store<uint16_t>(Out(), 0, v); }
  int32_t TargetPosition() { return pdo::Load<int32_t>(Out(), 2); }
  int32_t TargetVelocity() { return pdo::Load<int32_t>(Out(), 6); }
  int8_t ModeByte() { return pdo::Load<int8_t>(Out(), 10); }
  void SetModeByte(int8_t m) { pdo::Store<int8_t>(Out(), 10, m); }
  void SetDisplayedMode(int8_t m) { pdo::Store<int8_t>(In(), 10, m); }
  uint32_t NowMillis() { return static_cast<uint32_t>(clock.NowMicros() / 1000); }

  // Sampling comes before the simulated answer, so the millisecond in which the drive first shows
  // the mode still counts as waiting. With follow_after_millis = 3 a new mode differs on three
  // ticks, pending_ reaches 3 on the third, and the level recorded for the wait is 3 ms long.
  void Tick() {
    const uint16_t cw = ControlWord();
    const int8_t mode = ModeByte();
    if (!levels.empty() && levels.back().control_word == cw && levels.back().mode == mode) {
      ++levels.back().millis;
    } else {
      levels.push_back({cw, mode, 1});
    }
    // The sample above is already taken here, so a drive that does not answer is still recorded.
    if (follow_after_millis < 0) return;
    if (pdo::Load<int8_t>(In(), 10) == mode) {
      pending_ = 0;
    } else if (++pending_ >= follow_after_millis) {
      SetDisplayedMode(mode);
      pending_ = 0;
    }
  }

  // Declaration order matters: the clock is installed and the fake SDK exists before the drive is
  // constructed, because the constructor already searches for the drive. Time starts at 1000 ms,
  // which is why tests that expect no pause compare NowMillis with 1000.
  platform::VirtualClock clock{1'000'000};
  platform::ScopedClock scoped{clock};
  FakeDriveSdk fake;
  SixAxisDrive drive;
  std::vector<Level> levels;
  int follow_after_millis = 1;  // negative: the drive never shows a new mode

 private:
  int listener_ = 0;
  int pending_ = 0;
};

// The shown mode is already 1, so the command neither writes the mode byte nor waits. From 0x000F
// it sets bit 4 (new set-point) and bit 6 (relative) together, giving 0x005F for 5 ms, then drops
// bit 4 and holds 0x004F for another 5 ms.
TEST_F(MotionCommands, RelativeMoveInTheShownModePulsesTheSetPointOnly) {
  SetDisplayedMode(1);
  SetModeByte(0);  // would change if the mode were written
  SetControlWord(0x000F);
  int32_t err = 55;
  EXPECT_EQ(drive.MoveStart(kAxis, -1234, &err), 1);
  EXPECT_EQ(err, 55) << "success leaves the caller's code";
  EXPECT_EQ(levels, (std::vector<Level>{{0x005F, 0, 5}, {0x004F, 0, 5}}));
  EXPECT_EQ(ControlWord(), 0x004F);
  EXPECT_EQ(TargetPosition(), -1234);
}

// The drive takes a target on the rising edge of bit 4, so a bit that is already high has to go
// low first. 0x001F therefore becomes 0x004F for 5 ms, with bit 6 set in the same step, before the
// usual pulse.
TEST_F(MotionCommands, ASetPointBitLeftHighIsClearedFirst) {
  SetDisplayedMode(1);
  SetModeByte(1);
  SetControlWord(0x001F);
  EXPECT_EQ(drive.MoveStart(kAxis, 10, nullptr), 1);
  EXPECT_EQ(levels, (std::vector<Level>{{0x004F, 1, 5}, {0x005F, 1, 5}, {0x004F, 1, 5}}));

  levels.clear();
  EXPECT_EQ(drive.MoveStart(kAxis, 10, nullptr), 1);
  EXPECT_EQ(levels, (std::vector<Level>{{0x005F, 1, 5}, {0x004F, 1, 5}}))
      << "a second move finds bit 4 low and needs no extra step";
}

// While the mode is awaited the control word stays as it was: 0x004F for the 3 ms the drive needs.
// Bit 6 is dropped in the same write that raises bit 4, giving 0x001F, so the edge is taken as an
// absolute move.
TEST_F(MotionCommands, AbsoluteMoveWaitsForTheModeInMillisecondStepsAndClearsRelative) {
  SetDisplayedMode(3);
  SetModeByte(3);
  SetControlWord(0x004F);
  follow_after_millis = 3;
  EXPECT_EQ(drive.MoveToStart(kAxis, 250000, nullptr), 1);
  EXPECT_EQ(levels, (std::vector<Level>{{0x004F, 1, 3}, {0x001F, 1, 5}, {0x000F, 1, 5}}));
  EXPECT_EQ(TargetPosition(), 250000);
}

// The axis runs at whatever target velocity is already in the record, so 777 must survive the
// command. Bit 8, set in 0x014F, survives as well: starting velocity mode does not release a halt.
TEST_F(MotionCommands, VelocityMoveOnlyChangesTheMode) {
  SetDisplayedMode(1);
  SetModeByte(1);
  SetControlWord(0x014F);
  pdo::Store<int32_t>(Out(), 6, 777);
  follow_after_millis = 2;
  EXPECT_EQ(drive.VMoveStart(kAxis, nullptr), 1);
  EXPECT_EQ(levels, (std::vector<Level>{{0x014F, 3, 2}}));
  EXPECT_EQ(ControlWord(), 0x014F);
  EXPECT_EQ(TargetVelocity(), 777);
}

TEST_F(MotionCommands, HomingPulsesBitFourAndLeavesBitSix) {
  SetDisplayedMode(1);
  SetModeByte(1);
  SetControlWord(0x004F);
  EXPECT_EQ(drive.HomeMoveStart(kAxis, nullptr), 1);
  EXPECT_EQ(levels, (std::vector<Level>{{0x004F, 6, 1}, {0x005F, 6, 5}, {0x004F, 6, 5}}));
}

// The wait ends only when more than 1000 ms have passed, so 1001 samples are recorded with the
// control word unchanged. The requested mode stays in the output record afterwards, while the
// target keeps its old 42 because it is written only once the mode is shown.
TEST_F(MotionCommands, ADriveThatNeverShowsTheModeTimesOutJustAfterOneSecond) {
  struct Case {
    const char* name;
    std::function<int32_t(int32_t*)> command;
    int8_t mode;
  };
  const Case cases[] = {
      {"MoveStart", [&](int32_t* e) { return drive.MoveStart(kAxis, 5, e); }, 1},
      {"MoveToStart", [&](int32_t* e) { return drive.MoveToStart(kAxis, 5, e); }, 1},
      {"VMoveStart", [&](int32_t* e) { return drive.VMoveStart(kAxis, e); }, 3},
      {"HomeMoveStart", [&](int32_t* e) { return drive.HomeMoveStart(kAxis, e); }, 6},
  };
  follow_after_millis = -1;
  for (const Case& c : cases) {
    SetDisplayedMode(0);
    SetModeByte(0);
    SetControlWord(0x000F);
    pdo::Store<int32_t>(Out(), 2, 42);
    levels.clear();
    int32_t err = 0;
    EXPECT_EQ(c.command(&err), 0) << c.name;
    EXPECT_EQ(err, ErrModeTimeout) << c.name;
    EXPECT_EQ(levels, (std::vector<Level>{{0x000F, c.mode, 1001}})) << c.name;
    EXPECT_EQ(ModeByte(), c.mode) << c.name;
    EXPECT_EQ(TargetPosition(), 42) << c.name;
  }
}

// The shown mode is read from the input record, so without that record the mode step is skipped as
// a whole. Mode byte 3 stays in place, the set-point pulse still goes out, and the command reports
// success.
TEST_F(MotionCommands, WithoutAnInputRecordTheModeIsNeitherWrittenNorAwaited) {
  fake.give_inputs = false;
  SetModeByte(3);
  SetControlWord(0x000F);
  EXPECT_EQ(drive.MoveToStart(kAxis, 9, nullptr), 1);
  EXPECT_EQ(levels, (std::vector<Level>{{0x001F, 3, 5}, {0x000F, 3, 5}}));
}

// The option code is read first and written only if it differs from 1. Axis 2 has its objects
// 0x800 above axis 1, so 0x605D becomes 0x685D. Here the read returns 1, which leaves a single
// transfer in the log.
TEST_F(MotionCommands, HaltPulseWithTheOptionCodeAlreadySet) {
  fake.objects[{0x685D, 0}] = {1, 0};
  SetControlWord(0x000F);
  pdo::Store<int32_t>(Out(), 6, 5000);
  EXPECT_EQ(drive.Stop(kAxis, nullptr), 1);
  EXPECT_EQ(fake.sdo_calls, (std::vector<SdoCall>{{false, 0, 0x1003, 0x685D, 0, 0, 2, {}}}));
  EXPECT_EQ(levels, (std::vector<Level>{{0x010F, 0, 5}}));
  EXPECT_EQ(ControlWord(), 0x000F) << "bit 8 cleared, with no pause after it";
  EXPECT_EQ(TargetVelocity(), 0);
}

TEST_F(MotionCommands, HaltWritesTheOptionCodeWhenItDiffers) {
  fake.objects[{0x685D, 0}] = {2, 0};
  EXPECT_EQ(drive.Stop(kAxis, nullptr), 1);
  ASSERT_EQ(fake.sdo_calls.size(), 2u);
  EXPECT_EQ(fake.sdo_calls[1], (SdoCall{true, 0, 0x1003, 0x685D, 0, 0, 2, {1, 0}}));
}

// For axis 6 the object is 0x605A + 5 * 0x800 = 0x885A. Both transfers fail, yet the command
// succeeds and the caller's code keeps its 12. Bit 2 requests the quick stop when low, so it is
// held high for 5 ms and then dropped, 0x000F to 0x000B. Unlike Stop, the target velocity is left
// alone.
TEST_F(MotionCommands, QuickStopEnsuresOptionTwoEvenWhenTheReadFailsAndEndsWithBitTwoLow) {
  fake.failing_objects[{0x885A, 0}] = 0x05040000;  // read and write both fail: ignored
  constexpr std::size_t kAxisSix = 5 * 11;
  pdo::Store<uint16_t>(fake.outputs.data(), kAxisSix, 0x000F);
  pdo::Store<int32_t>(fake.outputs.data(), kAxisSix + 6, 321);
  std::vector<uint16_t> seen;
  // The fixture's own listener watches axis 2, so axis 6 needs a second one. It refers to the
  // local vector and is detached before the first ASSERT can leave the test.
  const int id = clock.Attach(
      [&](uint64_t) { seen.push_back(pdo::Load<uint16_t>(fake.outputs.data(), kAxisSix)); });
  int32_t err = 12;
  EXPECT_EQ(drive.EmgStop(6, &err), 1);
  clock.Detach(id);
  EXPECT_EQ(err, 12);
  ASSERT_EQ(fake.sdo_calls.size(), 2u);
  EXPECT_EQ(fake.sdo_calls[0], (SdoCall{false, 0, 0x1003, 0x885A, 0, 0, 2, {}}));
  EXPECT_EQ(fake.sdo_calls[1], (SdoCall{true, 0, 0x1003, 0x885A, 0, 0, 2, {2, 0}}));
  EXPECT_EQ(seen, std::vector<uint16_t>(5, 0x000F));
  EXPECT_EQ(pdo::Load<uint16_t>(fake.outputs.data(), kAxisSix), 0x000B);
  EXPECT_EQ(pdo::Load<int32_t>(fake.outputs.data(), kAxisSix + 6), 321);
}

// On writes 1111 and off writes 0111 into the low four bits, so off keeps the quick-stop bit high:
// 0x014F becomes 0x0147. Any nonzero argument means on, as -3 shows. Going from 0x000B to 0x000F
// also withdraws an earlier quick stop. Unlike the motion commands, these set the error code to 0
// on success.
TEST_F(MotionCommands, ServoCommandsReplaceTheLowFourBitsOnly) {
  struct Case {
    uint16_t before;
    int32_t on;
    uint16_t after;
  };
  const Case cases[] = {
      {0x0140, 1, 0x014F}, {0x014F, 0, 0x0147}, {0x0000, -3, 0x000F},
      {0xFFF0, 1, 0xFFFF}, {0xFFFF, 0, 0xFFF7}, {0x000B, 1, 0x000F},
  };
  for (const Case& c : cases) {
    SetControlWord(c.before);
    int32_t err = 99;
    EXPECT_EQ(drive.SetSvon(kAxis, c.on, &err), 1);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(ControlWord(), c.after) << std::hex << c.before;
    EXPECT_EQ(drive.GetSvon(kAxis, &err), c.on != 0 ? 1 : 0) << "what was commanded";
  }
  EXPECT_EQ(NowMillis(), 1000u) << "no pause";
}

TEST_F(MotionCommands, FaultResetIsARisingEdgeOfBitSevenThatLeavesTheOtherBits) {
  struct Case {
    uint16_t before;
    std::vector<Level> levels;
  };
  // A bit 7 left high from before is dropped first, or the drive would see no edge.
  const Case cases[] = {
      {0x0000, {{0x0080, 0, 5}, {0x0000, 0, 5}}},
      {0x0080, {{0x0000, 0, 5}, {0x0080, 0, 5}, {0x0000, 0, 5}}},
      {0x014F, {{0x01CF, 0, 5}, {0x014F, 0, 5}}},
  };
  for (const Case& c : cases) {
    SetControlWord(c.before);
    levels.clear();
    int32_t err = 7;
    EXPECT_EQ(drive.FaultReset(kAxis, &err), 1);
    EXPECT_EQ(err, 7) << "success leaves the caller's code";
    EXPECT_EQ(levels, c.levels) << std::hex << c.before;
    EXPECT_EQ(ControlWord(), c.before & ~0x0080);
  }
}

// The high level lasts until the drive shows it out of fault, so that a bus slower than a pause
// still carries it; a drive that stays in fault has it for half a second, and it ends low.
TEST_F(MotionCommands, FaultResetHoldsBitSevenUntilTheDriveLeavesFault) {
  // The listener changes the status word from fault to switch on disabled once the given time has
  // passed. Bit 7 is held in pauses of 5 ms: a drive that leaves at once still gets one full
  // pause, and one that stays in fault gets 505 ms, since 500 does not yet exceed the limit.
  struct Case {
    const char* name;
    int leaves_after_millis;  // negative: the drive stays in fault
    std::vector<Level> levels;
  };
  const Case cases[] = {
      {"leaves at once", 0, {{0x0080, 0, 5}, {0x0000, 0, 5}}},
      {"leaves after 40 ms", 40, {{0x0080, 0, 40}, {0x0000, 0, 5}}},
      {"stays in fault", -1, {{0x0080, 0, 505}, {0x0000, 0, 5}}},
  };
  for (const Case& c : cases) {
    constexpr uint16_t kFaultStatus = 0x0218;
    constexpr uint16_t kSwitchOnDisabledStatus = 0x0250;
    pdo::Store<uint16_t>(In(), 0, kFaultStatus);
    SetControlWord(0x0000);
    const uint32_t start = NowMillis();
    // The lambda refers to c and start of this iteration, so it is detached before the next one
    // begins.
    const int listener = clock.Attach([&](uint64_t) {
      if (c.leaves_after_millis >= 0 && NowMillis() - start >= uint32_t(c.leaves_after_millis)) {
        pdo::Store<uint16_t>(In(), 0, kSwitchOnDisabledStatus);
      }
    });
    levels.clear();
    EXPECT_EQ(drive.FaultReset(kAxis, nullptr), 1) << c.name;
    clock.Detach(listener);
    EXPECT_EQ(levels, c.levels) << c.name;
    EXPECT_EQ(ControlWord() & 0x0080, 0) << c.name << ": the edge ends low";
  }
}

TEST_F(MotionCommands, TargetVelocityIsWrittenAtOnce) {
  SetModeByte(1);
  int32_t err = 3;
  EXPECT_EQ(drive.SetTargetVelocity(kAxis, -4000, &err), 1);
  EXPECT_EQ(err, 3);
  EXPECT_EQ(TargetVelocity(), -4000);
  EXPECT_EQ(ModeByte(), 1);
  EXPECT_TRUE(levels.empty());
}

struct MissingCase {
  const char* name;
  std::function<int32_t(const SixAxisDrive&, int32_t*)> command;
  int32_t code_without_drive;
};

std::vector<MissingCase> Commands() {
  using D = const SixAxisDrive&;
  return {
      {"SetSvon", [](D d, int32_t* e) { return d.SetSvon(1, 1, e); }, ErrDriveNotFound},
      {"GetSvon", [](D d, int32_t* e) { return d.GetSvon(1, e); }, ErrDriveNotFound},
      {"MoveStart", [](D d, int32_t* e) { return d.MoveStart(1, 1, e); }, ErrOutImage},
      {"MoveToStart", [](D d, int32_t* e) { return d.MoveToStart(1, 1, e); }, ErrOutImage},
      {"VMoveStart", [](D d, int32_t* e) { return d.VMoveStart(1, e); }, ErrOutImage},
      {"HomeMoveStart", [](D d, int32_t* e) { return d.HomeMoveStart(1, e); }, ErrOutImage},
      {"Stop", [](D d, int32_t* e) { return d.Stop(1, e); }, ErrOutImage},
      {"EmgStop", [](D d, int32_t* e) { return d.EmgStop(1, e); }, ErrOutImage},
      {"SetTargetVelocity", [](D d, int32_t* e) { return d.SetTargetVelocity(1, 1, e); },
       ErrOutImage},
      {"FaultReset", [](D d, int32_t* e) { return d.FaultReset(1, e); }, ErrOutImage},
  };
}

// The search happens in the constructor, so a new object is built after the product codes are
// cleared. Calls are counted from then on, which shows that no command goes to the SDK or sleeps
// when the drive was not found.
TEST_F(MotionCommands, WithoutTheDriveOnlyTheServoCommandsReportItAsMissing) {
  fake.product_codes.clear();
  const SixAxisDrive missing;
  const std::size_t calls = fake.TotalCalls();
  for (const MissingCase& c : Commands()) {
    int32_t err = 0;
    EXPECT_EQ(c.command(missing, &err), 0) << c.name;
    EXPECT_EQ(err, c.code_without_drive) << c.name;
    EXPECT_EQ(c.command(missing, nullptr), 0) << c.name;
  }
  EXPECT_EQ(fake.TotalCalls(), calls);
  EXPECT_EQ(NowMillis(), 1000u);
}

// The fixture's drive was found before the buffer is taken away, so the commands must ask for the
// buffer at each use. Stop and EmgStop check it before their option code transfers, hence the
// empty SDO log.
TEST_F(MotionCommands, WithoutAnOutputBufferEveryCommandReportsOutImage) {
  fake.give_outputs = false;
  for (const MissingCase& c : Commands()) {
    int32_t err = 0;
    EXPECT_EQ(c.command(drive, &err), 0) << c.name;
    EXPECT_EQ(err, ErrOutImage) << c.name;
  }
  EXPECT_TRUE(fake.sdo_calls.empty());
}

TEST_F(MotionCommands, AnAxisBeyondSixHasNoRecord) {
  // INT32_MIN covers the range check itself: subtracting 1 from it as a signed number would
  // overflow.
  for (int32_t axis : {0, 7, INT32_MIN}) {
    int32_t err = 0;
    EXPECT_EQ(drive.MoveStart(axis, 1, &err), 0);
    EXPECT_EQ(err, ErrOutImage);
  }
  EXPECT_TRUE(levels.empty());
}

// Time-outs across the wrap of the 32-bit millisecond counter.
constexpr uint64_t kWrapMicros = (uint64_t{1} << 32) * 1000;

// Starting 296 ms before the wrap, 1000 ms later the counter reads 1000 - 296 = 704. The unsigned
// difference to the start is still 1000, which a plain comparison of the two readings would miss.
TEST(IsTimeOut, BridgesTheWrapOfTheMillisecondCounter) {
  platform::VirtualClock clock(kWrapMicros - 296'000);
  platform::ScopedClock scoped(clock);
  const uint32_t start = timeGetTime();
  EXPECT_EQ(start, 0xFFFFFFFFu - 295u);
  clock.Advance(999'000);
  EXPECT_EQ(IsTimeOut(start, 1000), 0);
  clock.Advance(1'000);
  EXPECT_EQ(timeGetTime(), 704u);
  EXPECT_EQ(IsTimeOut(start, 1000), 0) << "exactly the limit is not yet a time-out";
  clock.Advance(1'000);
  EXPECT_NE(IsTimeOut(start, 1000), 0);
  // No 32-bit difference can be greater than this limit, so it works as a wait without end.
  EXPECT_EQ(IsTimeOut(start, 0xFFFFFFFFu), 0);
}

TEST(IsTimeOut, TheModeWaitEndsOnTimeWhenTheCounterWraps) {
  platform::VirtualClock clock(kWrapMicros - 500'000);
  platform::ScopedClock scoped(clock);
  FakeDriveSdk fake;
  const SixAxisDrive drive;
  pdo::Store<int8_t>(fake.inputs.data(), 10, 0);
  int32_t err = 0;
  EXPECT_EQ(drive.VMoveStart(1, &err), 0);
  EXPECT_EQ(err, ErrModeTimeout);
  // The wait starts 500 ms before the wrap and lasts 1001 ms, so it ends 501 ms after it.
  EXPECT_EQ(clock.NowMicros(), kWrapMicros + 501'000);
}

}  // namespace
}  // namespace drive_test
