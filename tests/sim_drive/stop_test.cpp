// Halt and quick stop with each option code, losing the master while enabled, following-error
// faults and injected faults.
#include <gtest/gtest.h>

#include "drive_fixture.h"

namespace zsim::testing {
namespace {

namespace obj = cia402::obj;
namespace sw = cia402::sw;
using cia402::PowerState;
// The command word that keeps an axis enabled. Tests OR the halt or relative bit into it or clear
// the quick stop bit, so the axis sees that one bit change and no disable command.
constexpr uint16_t kEnable = cia402::cw::kEnableOperationCommand;

// Axis 1 running at 10000 counts/s in profile velocity.
void RunAtFullSpeed(DriveRig& rig) {
  rig.Enable(1, cia402::mode::kProfileVelocity);
  rig.SetTargetVelocity(1, 10000);
  rig.Step(200);
  // ASSERT_EQ needs a function that returns void, and a failure leaves this helper but not the
  // calling test. The check matters because the cycle counts below hold for a ramp that starts at
  // exactly 10000.
  ASSERT_EQ(rig.Read<int32_t>(obj::kVelocityDemand, 0), 10000);
}

int CyclesToStandstill(DriveRig& rig) {
  // Watches the demand, not the measured velocity, so the count is the length of the ramp alone.
  // The axis itself may lag behind, which is why several callers step some more cycles before they
  // read its position.
  return rig.StepUntil([&] { return rig.Read<int32_t>(obj::kVelocityDemand, 0) == 0; }, 5000);
}

struct HaltCase {
  int16_t option;
  // These counts go with a cycle of 1 ms: 100000 counts/s² takes 100 counts/s off per cycle, so
  // 10000 needs 100 cycles; 1000000 takes off 1000 per cycle and needs 10.
  int cycles;  // 10000 counts/s down at 0x6084 = 100000 or 0x6085 = 1000000 counts/s²
};

class Halt : public ::testing::TestWithParam<HaltCase> {};

TEST_P(Halt, RampsDownAndStaysInOperationEnabled) {
  DriveRig rig;
  ASSERT_EQ(rig.Write<int16_t>(obj::kHaltOptionCode, 0, GetParam().option), 0u);
  RunAtFullSpeed(rig);
  rig.SetControlWord(1, kEnable | cia402::cw::kHalt);
  rig.Step();  // arrives
  // The step above that delivers the control word does no braking yet, so the count covers the
  // whole ramp: 100 or 10 cycles.
  EXPECT_EQ(CyclesToStandstill(rig), GetParam().cycles);
  rig.Step(20);  // the servo settles
  EXPECT_EQ(rig.State(1), PowerState::kOperationEnabled);
  EXPECT_TRUE(rig.Status(1) & sw::kTargetReached);
  rig.SetControlWord(1, kEnable);  // released: back to the target velocity
  rig.Step(200);
  EXPECT_EQ(rig.VelocityActual(1), 10000);
}

INSTANTIATE_TEST_SUITE_P(OptionCodes, Halt, ::testing::Values(HaltCase{1, 100}, HaltCase{2, 10}));

TEST(Halt, InProfilePositionEndsTheMoveByDefault) {
  DriveRig rig;
  rig.Enable(1, cia402::mode::kProfilePosition);
  rig.SetTargetPosition(1, 8000);
  rig.PulseNewSetPoint(1);
  rig.Step(300);
  rig.SetControlWord(1, kEnable | cia402::cw::kHalt);
  rig.Step(5);  // a short halt pulse, as the program's Stop gives
  rig.SetControlWord(1, kEnable);
  // Of the five halt cycles the first delivers the word and four brake, so 100 - 4 = 96 remain.
  // Releasing the halt does not cut the ramp short.
  EXPECT_EQ(CyclesToStandstill(rig), 96);
  rig.Step(20);
  const int32_t held = rig.PositionActual(1);
  EXPECT_LT(held, 8000);
  // A remaining distance still pending would move the axis during these 1000 cycles.
  rig.Step(1000);
  EXPECT_EQ(rig.PositionActual(1), held);
  EXPECT_TRUE(rig.Status(1) & sw::kTargetReached);
  EXPECT_EQ(rig.State(1), PowerState::kOperationEnabled);
}

TEST(Halt, InProfilePositionResumesTheMoveWhenReleasedIfConfigured) {
  DriveRig rig(nlohmann::json::parse(R"({"halt_resumes_move": true})"));
  rig.Enable(1, cia402::mode::kProfilePosition);
  rig.SetTargetPosition(1, 8000);
  rig.PulseNewSetPoint(1);
  rig.Step(300);
  rig.SetControlWord(1, kEnable | cia402::cw::kHalt);
  rig.Step();
  EXPECT_EQ(CyclesToStandstill(rig), 100);
  rig.Step(20);
  EXPECT_TRUE(rig.Status(1) & sw::kTargetReached);
  const int32_t held = rig.PositionActual(1);
  EXPECT_LT(held, 8000);
  rig.SetControlWord(1, kEnable);
  // One cycle delivers the released halt bit, the second acts on it: the move is under way again
  // and target reached drops.
  rig.Step(2);
  EXPECT_FALSE(rig.Status(1) & sw::kTargetReached);
  rig.StepUntil([&] { return (rig.Status(1) & sw::kTargetReached) != 0; }, 5000);
  EXPECT_NEAR(rig.PositionActual(1), 8000, 10);
}

struct QuickStopCase {
  int16_t option;
  int cycles;  // from 10000 counts/s to rest
  // State once the axis is at rest: codes 0, 1 and 2 drop to switch on disabled, 5 and 6 hold
  // quick stop active.
  PowerState after;
};

class QuickStop : public ::testing::TestWithParam<QuickStopCase> {};

TEST_P(QuickStop, StopsOnTheRampOfItsOptionCode) {
  const QuickStopCase& c = GetParam();
  DriveRig rig;
  ASSERT_EQ(rig.Write<int16_t>(obj::kQuickStopOptionCode, 0, c.option), 0u);
  RunAtFullSpeed(rig);
  // The program's quick stop: bit 2 set, then cleared.
  rig.SetControlWord(1, kEnable & ~cia402::cw::kQuickStop);
  rig.Step();  // arrives
  rig.Step();  // acted on
  if (c.option == 0) {
    // The power stage is off at once: no ramp, straight to switch on disabled.
    EXPECT_EQ(rig.State(1), PowerState::kSwitchOnDisabled);
    EXPECT_EQ(rig.Read<int32_t>(obj::kVelocityDemand, 0), 0);
  } else {
    EXPECT_EQ(rig.State(1), PowerState::kQuickStopActive);
    // 0x0217 has bit 5, quick stop, clear, as CiA 402 requires in this state. 0x0617 further down
    // adds 0x0400, target reached, once the axis stands.
    EXPECT_EQ(rig.Status(1), 0x0217);
    // The second step above already took one cycle of the ramp, so 99 of 100 or 9 of 10 remain.
    EXPECT_EQ(CyclesToStandstill(rig), c.cycles - 1);
  }
  rig.Step(50);
  EXPECT_EQ(rig.State(1), c.after);
  if (c.after == PowerState::kQuickStopActive) {
    EXPECT_EQ(rig.Status(1), 0x0617);
  }
  EXPECT_EQ(rig.VelocityActual(1), 0);
}

INSTANTIATE_TEST_SUITE_P(OptionCodes, QuickStop,
                         ::testing::Values(QuickStopCase{0, 1, PowerState::kSwitchOnDisabled},
                                           QuickStopCase{1, 100, PowerState::kSwitchOnDisabled},
                                           QuickStopCase{2, 10, PowerState::kSwitchOnDisabled},
                                           QuickStopCase{5, 100, PowerState::kQuickStopActive},
                                           QuickStopCase{6, 10, PowerState::kQuickStopActive}));

TEST(QuickStop, StayingInQuickStopActiveReturnsOnEnableOperation) {
  DriveRig rig;
  ASSERT_EQ(rig.Write<int16_t>(obj::kQuickStopOptionCode, 0, 6), 0u);
  RunAtFullSpeed(rig);
  rig.SetControlWord(1, 0x000B);
  rig.Step(30);
  ASSERT_EQ(rig.State(1), PowerState::kQuickStopActive);
  rig.SetControlWord(1, kEnable);
  rig.Step(2);
  EXPECT_EQ(rig.State(1), PowerState::kOperationEnabled);
}

TEST(LeavingOp, StopsAnEnabledAxisAndFallsToSwitchOnDisabled) {
  DriveRig rig;
  RunAtFullSpeed(rig);
  // The bus leaves Op without the drive being told beforehand, and the test allows two cycles for
  // the axis to drop out. The next test calls OnAlStateChange first and allows one.
  rig.Step(1, AlState::kSafeOp);
  rig.Step(1, AlState::kSafeOp);
  EXPECT_EQ(rig.State(1), PowerState::kSwitchOnDisabled);
  const int32_t stopped_at = rig.PositionActual(1);
  EXPECT_EQ(rig.VelocityActual(1), 0);
  rig.Step(100, AlState::kSafeOp);
  EXPECT_EQ(rig.PositionActual(1), stopped_at);
  EXPECT_EQ(rig.State(1), PowerState::kSwitchOnDisabled);
  // Back in Op, the master's enable command walks the axis up again.
  rig.Step(5);
  EXPECT_EQ(rig.State(1), PowerState::kOperationEnabled);
}

TEST(LeavingOp, TheNetworkTellingTheDriveIsEnoughForTheNextCycle) {
  DriveRig rig;
  RunAtFullSpeed(rig);
  rig.Drive().OnAlStateChange(AlState::kOp, AlState::kSafeOp);
  rig.Step(1, AlState::kSafeOp);
  EXPECT_EQ(rig.State(1), PowerState::kSwitchOnDisabled);
}

TEST(FollowingError, BeyondTheWindowFaultsWith8611) {
  // The end stop blocks the axis while the demand runs on.
  DriveRig rig(nlohmann::json::parse(
      R"({"following_window": 500, "axes": {"1": {"end_stops": [-60000, 2000]}}})"));
  rig.Enable(1, cia402::mode::kProfileVelocity);
  rig.SetTargetVelocity(1, 10000);
  // With the axis blocked at 2000 the demand has to get more than 500 counts ahead, so the fault
  // comes with the demand somewhat past 2500.
  const int cycles =
      rig.StepUntil([&] { return rig.State(1) != PowerState::kOperationEnabled; }, 2000);
  ASSERT_GT(cycles, 0);
  EXPECT_EQ(rig.State(1), PowerState::kFaultReactionActive);
  EXPECT_EQ(rig.Read<uint16_t>(obj::kErrorCode, 0), 0x8611);
  rig.StepUntil([&] { return rig.State(1) == PowerState::kFault; }, 100);
  EXPECT_EQ(rig.Status(1), 0x0218);
  EXPECT_EQ(rig.PositionActual(1), 2000);
  // The word carries the reset bit without the enable bits, so the axis stays in switch on
  // disabled afterwards. A reset acts on the rising edge, which is given here because the enable
  // command left the bit clear.
  rig.SetControlWord(1, cia402::cw::kFaultReset);
  rig.Step(2);
  EXPECT_EQ(rig.State(1), PowerState::kSwitchOnDisabled);
}

TEST(InjectedFault, AppearsOnItsAxisAtItsCycle) {
  DriveRig rig(
      nlohmann::json::parse(R"({"faults": [{"axis": 3, "cycle": 50, "code": "0x7305"}]})"));
  rig.Enable(3, cia402::mode::kProfileVelocity);
  rig.SetTargetVelocity(3, 2000);
  const int at = rig.StepUntil([&] { return rig.State(3) != PowerState::kOperationEnabled; }, 200);
  // Cycle() already names the next cycle to run, so the one in which the fault appeared is one
  // less: 51 - 1 = 50.
  EXPECT_EQ(rig.Cycle() - 1, 50u) << at;
  EXPECT_EQ(rig.Read<uint16_t>(cia402::AxisObject(obj::kErrorCode, 3), 0), 0x7305);
  EXPECT_EQ(rig.State(1), PowerState::kSwitchOnDisabled);
  rig.StepUntil([&] { return rig.State(3) == PowerState::kFault; }, 100);
  // Clears the enable command, so the axis does not climb again after the reset, and leaves the
  // reset bit at 0, so the reset can come from 0x2032 alone.
  rig.SetControlWord(3, 0);
  rig.Step(2);
  EXPECT_EQ(rig.Write<uint8_t>(0x2032, 3, 1), 0u);  // reset through the manufacturer object
  rig.Step();
  EXPECT_EQ(rig.State(3), PowerState::kSwitchOnDisabled);
}

constexpr uint16_t kQuickStopCommand = 0x000B;

int32_t VelocityDemand(DriveRig& rig) {
  return rig.Read<int32_t>(obj::kVelocityDemand, 0);
}

TEST(Halt, ARelativeMoveAfterAHaltThatEndedTheMoveCountsFromWhereTheAxisStopped) {
  DriveRig rig;
  rig.Enable(1, cia402::mode::kProfilePosition);
  rig.SetTargetPosition(1, 8000);
  rig.PulseNewSetPoint(1);
  rig.Step(300);
  rig.SetControlWord(1, kEnable | cia402::cw::kHalt);
  rig.Step(5);
  rig.SetControlWord(1, kEnable);
  ASSERT_GT(CyclesToStandstill(rig), 0);
  rig.Step(20);
  const int32_t held = rig.PositionActual(1);
  ASSERT_LT(held, 8000);
  rig.SetTargetPosition(1, 1000);
  rig.SetControlWord(1, kEnable | cia402::cw::kRelative);
  rig.PulseNewSetPoint(1, cia402::cw::kRelative);
  ASSERT_GT(rig.StepUntil([&] { return (rig.Status(1) & sw::kTargetReached) != 0; }, 3000), 0);
  rig.Step(20);
  // A move counted from the abandoned target would end at 9000; counted from the standstill it
  // ends 1000 past held, which is below 9000.
  EXPECT_NEAR(rig.PositionActual(1), held + 1000, 10);
}

TEST(QuickStop, EnableOperationMidRampGoesOnFromThePresentVelocity) {
  DriveRig rig;
  ASSERT_EQ(rig.Write<int16_t>(obj::kQuickStopOptionCode, 0, 5), 0u);  // 0x6084 ramp, stay
  RunAtFullSpeed(rig);
  rig.SetControlWord(1, kQuickStopCommand);
  // One cycle delivers the word and 29 brake by 100 each: 10000 - 2900 = 7100, inside the 6000 to
  // 9000 checked below.
  rig.Step(30);
  ASSERT_EQ(rig.State(1), PowerState::kQuickStopActive);
  const int32_t before = VelocityDemand(rig);
  ASSERT_GT(before, 6000);
  ASSERT_LT(before, 9000);
  rig.SetControlWord(1, kEnable);  // transition 16
  rig.Step(2);
  EXPECT_EQ(rig.State(1), PowerState::kOperationEnabled);
  // One more cycle of braking, one of acceleration back toward the target: no step.
  EXPECT_NEAR(VelocityDemand(rig), before, 250);
  rig.Step(200);
  EXPECT_EQ(VelocityDemand(rig), 10000);
}

TEST(QuickStop, WithOptionCodesOneAndTwoEnableOperationDoesNotCutTheRampShort) {
  for (const int16_t option : {int16_t{1}, int16_t{2}}) {
    DriveRig rig;
    ASSERT_EQ(rig.Write<int16_t>(obj::kQuickStopOptionCode, 0, option), 0u);
    RunAtFullSpeed(rig);
    rig.SetControlWord(1, kQuickStopCommand);
    // One braking cycle has run: the demand is about 9900 with code 1 and 9000 with code 2. Two
    // more bring it to about 9700 and 7000, so neither ramp is finished when the state is checked.
    rig.Step(2);
    const int32_t braking = VelocityDemand(rig);
    rig.SetControlWord(1, kEnable);
    rig.Step(2);
    EXPECT_EQ(rig.State(1), PowerState::kQuickStopActive) << "option " << option;
    EXPECT_LT(VelocityDemand(rig), braking) << "option " << option;
  }
}

// Cycles from the fault until the demand is at rest, axis 1 at 10000 counts/s.
int FaultReactionCycles(DriveRig& rig, bool stepwise) {
  if (stepwise) {
    rig.EnableStepwise(1, cia402::mode::kProfileVelocity);
  } else {
    rig.Enable(1, cia402::mode::kProfileVelocity);
  }
  rig.SetTargetVelocity(1, 10000);
  rig.Step(200);
  // Raised on the axis directly, with no control word to deliver, so the count starts with the
  // first cycle of the reaction.
  rig.Axis(1).RaiseFault(0x7305);
  const int cycles = CyclesToStandstill(rig);
  rig.Step(20);
  EXPECT_EQ(rig.State(1), PowerState::kFault);
  return cycles;
}

TEST(FaultReaction, ThePanelsDriveBrakesOnTheQuickStopDeceleration) {
  DriveRig rig;
  ASSERT_EQ(rig.Write<int16_t>(obj::kFaultReactionOptionCode, 0, 1), 0u);  // not read here
  EXPECT_EQ(FaultReactionCycles(rig, false), 10);  // 0x6085 = 1000000, not 0x6084 = 100000
}

TEST(FaultReaction, AStandardDriveBrakesAsItsOptionCodeSays) {
  struct Case {
    int16_t option;
    int cycles;
  };
  // Code 0 has no ramp, so the demand is 0 after one cycle; 1 brakes at 0x6084 and 2 at 0x6085, as
  // with halt.
  for (const Case c : {Case{0, 1}, Case{1, 100}, Case{2, 10}}) {
    DriveRig rig(nlohmann::json::parse(R"({"profile": "standard"})"));
    ASSERT_EQ(rig.Write<int16_t>(obj::kFaultReactionOptionCode, 0, c.option), 0u);
    EXPECT_EQ(FaultReactionCycles(rig, true), c.cycles) << "0x605E = " << c.option;
  }
}

}  // namespace
}  // namespace zsim::testing
