// What a real drive does around the modes: a mode change stops the old motion, limit switches and
// software limits stop the axis in every mode, the following error shows before it faults, and the
// standard profile's readings of losing Op, shutdown and disable operation.
#include <gtest/gtest.h>

#include "drive_fixture.h"

namespace zsim::testing {
namespace {

namespace obj = cia402::obj;
namespace sw = cia402::sw;
using cia402::PowerState;
constexpr uint16_t kEnable = cia402::cw::kEnableOperationCommand;

// Reads the demand of axis 1 by SDO, as the rig has no getter for it. The demand runs ahead of the
// actual velocity by the servo lag, so it can be compared exactly once a ramp is over.
int32_t VelocityDemand(DriveRig& rig) {
  return rig.Read<int32_t>(obj::kVelocityDemand, 0);
}

TEST(ModeChange, FromProfileVelocityToProfilePositionWhileRunningStopsTheAxis) {
  DriveRig rig;
  rig.Enable(1, cia402::mode::kProfileVelocity);
  rig.SetTargetVelocity(1, 10000);
  // At 100000 counts/s² the ramp to 10000 takes 100 cycles, which leaves 100 at full speed.
  rig.Step(200);
  ASSERT_EQ(VelocityDemand(rig), 10000);
  rig.SetMode(1, cia402::mode::kProfilePosition);
  rig.Step(200);  // 100 ms of braking at 0x6084 and more
  EXPECT_EQ(rig.ModeDisplay(1), cia402::mode::kProfilePosition);
  EXPECT_EQ(VelocityDemand(rig), 0);
  // The output image still holds target position 0, while the axis has travelled some 2000 counts.
  // No new set-point was signalled, so it must stay there and not drive back.
  const int32_t rest = rig.PositionActual(1);
  rig.Step(500);
  EXPECT_EQ(rig.PositionActual(1), rest);
  EXPECT_TRUE(rig.Status(1) & sw::kTargetReached);
}

TEST(Limits, ALimitSwitchStopsProfileVelocityAndProfilePosition) {
  for (const int8_t mode : {cia402::mode::kProfileVelocity, cia402::mode::kProfilePosition}) {
    // The switch lies well short of the position target of 20000, so in both modes it is the
    // switch that ends the motion.
    DriveRig rig(nlohmann::json::parse(R"({"axes": {"1": {"positive_limit": 3000}}})"));
    rig.Enable(1, mode);
    if (mode == cia402::mode::kProfileVelocity) {
      rig.SetTargetVelocity(1, 10000);
    } else {
      rig.SetTargetPosition(1, 20000);
      rig.PulseNewSetPoint(1);
    }
    rig.Step(2000);
    EXPECT_EQ(rig.VelocityActual(1), 0) << int{mode};
    // A switch is noticed only once it is passed, so the axis rests beyond 3000. Braking takes 50
    // counts, the 2 ms servo lag 20 and detection up to 10, about 80 in all and inside the bound
    // of 100.
    EXPECT_GE(rig.PositionActual(1), 3000) << int{mode};
    EXPECT_LT(rig.PositionActual(1), 3100) << int{mode};  // 10000 counts/s on 0x6085: 50
    EXPECT_TRUE(rig.Status(1) & sw::kInternalLimit) << int{mode};
    // Bit 1 is the positive limit switch. It is still closed, because the axis stopped past it.
    EXPECT_EQ(rig.Read<uint32_t>(obj::kDigitalInputs, 0) & 2u, 2u) << int{mode};
    EXPECT_EQ(rig.State(1), PowerState::kOperationEnabled);
  }
}

TEST(Limits, SoftwareLimitsBoundProfileVelocity) {
  DriveRig rig;
  // Sub-index 1 is the lower limit and 2 the upper.
  ASSERT_EQ(rig.Write<int32_t>(obj::kSoftwarePositionLimit, 1, -2000), 0u);
  ASSERT_EQ(rig.Write<int32_t>(obj::kSoftwarePositionLimit, 2, 2500), 0u);
  rig.Enable(1, cia402::mode::kProfileVelocity);
  rig.SetTargetVelocity(1, 10000);
  rig.Step(2000);
  EXPECT_EQ(rig.VelocityActual(1), 0);
  EXPECT_NEAR(rig.PositionActual(1), 2500, 60);
  // Unlike a switch, a software limit is known beforehand, so the drive must brake ahead of it and
  // may not go over, not even by one count.
  EXPECT_LE(rig.PositionActual(1), 2500);
  EXPECT_TRUE(rig.Status(1) & sw::kInternalLimit);
  rig.SetTargetVelocity(1, -10000);  // away from the limit
  // In 300 cycles the axis travels back about 2500 counts, to near 0. That is clear of both
  // limits, so the bit must be gone.
  rig.Step(300);
  EXPECT_LT(rig.PositionActual(1), 2000);
  EXPECT_FALSE(rig.Status(1) & sw::kInternalLimit);
}

TEST(Limits, AProfileVelocityAboveTheCapSetsInternalLimit) {
  DriveRig rig;
  rig.Enable(1, cia402::mode::kProfilePosition);
  EXPECT_FALSE(rig.Status(1) & sw::kInternalLimit);
  ASSERT_EQ(rig.Write<uint32_t>(obj::kMaxProfileVelocity, 0, 5000), 0u);  // 0x6081 is 10000
  // One cycle brings the new cap into the status word. No motion is needed: the bit tells that the
  // set profile velocity cannot be reached.
  rig.Step();
  EXPECT_TRUE(rig.Status(1) & sw::kInternalLimit);
}

TEST(FollowingError, ShowsInBitThirteenAndFaultsOnlyAfterTheTimeOut) {
  // The end stop at 2000 holds the axis while the demand runs on towards 20000, so the following
  // error must outgrow the window of 500 counts.
  DriveRig rig(nlohmann::json::parse(
      R"({"following_window": 500, "axes": {"1": {"end_stops": [-60000, 2000]}}})"));
  // The time out is in milliseconds, so 50 means 50 cycles here.
  ASSERT_EQ(rig.Write<uint16_t>(0x6066, 0, 50), 0u);
  rig.Enable(1, cia402::mode::kProfilePosition);
  rig.SetTargetPosition(1, 20000);
  rig.PulseNewSetPoint(1);
  const int shown =
      rig.StepUntil([&] { return (rig.Status(1) & sw::kOperationSpecific13) != 0; }, 3000);
  ASSERT_GT(shown, 0);
  EXPECT_EQ(rig.State(1), PowerState::kOperationEnabled);
  const int faulted =
      rig.StepUntil([&] { return rig.State(1) != PowerState::kOperationEnabled; }, 200);
  // Counted from the cycle in which bit 13 was first seen; two cycles of slack cover where the
  // timer starts and when the state shows.
  EXPECT_GE(faulted, 50);
  EXPECT_LE(faulted, 52);
  EXPECT_EQ(rig.Read<uint16_t>(obj::kErrorCode, 0), 0x8611);
}

TEST(PowerState, StartsInNotReadyToSwitchOnAndMovesOnByItself) {
  DriveRig rig;
  // The control word is still 0, so both transitions are the drive's own.
  rig.Step();
  EXPECT_EQ(rig.State(1), PowerState::kNotReadyToSwitchOn);
  rig.Step();
  EXPECT_EQ(rig.State(1), PowerState::kSwitchOnDisabled);
  // 0x0250 is bit 9 (remote), bit 6 (switch on disabled) and bit 4 (voltage enabled).
  EXPECT_EQ(rig.Status(1), 0x0250);
}

// Axis 1 of a standard drive running at 10000 counts/s.
void RunStandardAxis(DriveRig& rig) {
  rig.EnableStepwise(1, cia402::mode::kProfileVelocity);
  rig.SetTargetVelocity(1, 10000);
  rig.Step(200);
  // In a helper ASSERT_EQ returns from the helper alone: the failure is recorded, but the calling
  // test goes on.
  ASSERT_EQ(VelocityDemand(rig), 10000);
}

TEST(StandardProfile, LosingOpFollowsTheAbortConnectionOptionCode) {
  struct Case {
    int16_t option;
    PowerState in_safe_op;
    bool moving;
  };
  for (const Case c :
       {Case{0, PowerState::kOperationEnabled, true}, Case{1, PowerState::kFault, false},
        Case{2, PowerState::kSwitchOnDisabled, false},
        Case{3, PowerState::kSwitchOnDisabled, false}}) {
    DriveRig rig(nlohmann::json::parse(R"({"profile": "standard"})"));
    ASSERT_EQ(rig.Write<int16_t>(0x6007, 0, c.option), 0u);
    RunStandardAxis(rig);
    // A ramp down from 10000 counts/s takes about 100 cycles, so after 300 an axis that still
    // moves was not told to stop.
    rig.Step(300, AlState::kSafeOp);
    EXPECT_EQ(rig.State(1), c.in_safe_op) << "0x6007 = " << c.option;
    EXPECT_EQ(rig.VelocityActual(1) != 0, c.moving) << "0x6007 = " << c.option;
    if (c.option == 1) {
      EXPECT_EQ(rig.Read<uint16_t>(obj::kErrorCode, 0), 0x8100);
    }
    // Op again, the master still sending enable operation: nothing re-enables by itself.
    rig.Step(50);
    // Option 0 never left operation enabled. The others must hold the state they fell into,
    // although the output image still carries the enable command.
    EXPECT_EQ(rig.State(1), c.option == 0 ? PowerState::kOperationEnabled : c.in_safe_op)
        << "0x6007 = " << c.option;
  }
}

TEST(ThePanelsDrive, ReEnablesWhenOpComesBack) {
  DriveRig rig;
  rig.Enable(1, cia402::mode::kProfileVelocity);
  // The control word is not touched again. It still holds enable operation, which on this drive is
  // enough to leave switch on disabled, where the standard profile stays put.
  rig.Step(10, AlState::kSafeOp);
  EXPECT_EQ(rig.State(1), PowerState::kSwitchOnDisabled);
  rig.Step(10);
  EXPECT_EQ(rig.State(1), PowerState::kOperationEnabled);
}

TEST(StandardProfile, ShutdownAndDisableOperationRampOrStopAsTheirOptionCodesSay) {
  struct Case {
    const char* profile;
    uint16_t index;
    int16_t option;
    uint16_t command;
    PowerState after;
    int cycles_in_operation;  // after the command arrives
  };
  // With option 1 the axis ramps down first: 10000 counts/s at 100000 counts/s² is 0.1 s, or 100
  // cycles. With option 0 it leaves in the next cycle. The last row shows that the other profile
  // accepts option 1 but leaves at once all the same.
  for (const Case c : {Case{"standard", 0x605C, 1, 0x0007, PowerState::kSwitchedOn, 100},
                       Case{"standard", 0x605C, 0, 0x0007, PowerState::kSwitchedOn, 1},
                       Case{"standard", 0x605B, 1, 0x0006, PowerState::kReadyToSwitchOn, 100},
                       Case{"standard", 0x605B, 0, 0x0006, PowerState::kReadyToSwitchOn, 1},
                       Case{"zs6", 0x605C, 1, 0x0007, PowerState::kSwitchedOn, 1}}) {
    DriveRig rig(nlohmann::json{{"profile", c.profile}});
    ASSERT_EQ(rig.Write<int16_t>(c.index, 0, c.option), 0u);
    RunStandardAxis(rig);
    rig.SetControlWord(1, c.command);
    // Kept out of the count, so that the cycles below start after the command was taken in.
    rig.Step();  // arrives
    const int cycles =
        rig.StepUntil([&] { return rig.State(1) != PowerState::kOperationEnabled; }, 500);
    EXPECT_EQ(cycles, c.cycles_in_operation) << c.profile << std::hex << " 0x" << c.index;
    EXPECT_EQ(rig.State(1), c.after) << c.profile << std::hex << " 0x" << c.index;
    // Without a ramp the axis may still turn when the state changes; five cycles later it must
    // stand.
    rig.Step(5);
    EXPECT_EQ(rig.VelocityActual(1), 0);
  }
}

TEST(StandardProfile, EnableOperationFromSwitchOnDisabledIsNotEnough) {
  DriveRig rig(nlohmann::json::parse(R"({"profile": "standard"})"));
  // The same command that Enable sends, here without shutdown and switch on before it.
  rig.SetControlWord(1, kEnable);
  rig.Step(50);
  EXPECT_EQ(rig.State(1), PowerState::kSwitchOnDisabled);
}

TEST(InjectedWarning, SetsBitSevenAndLetsTheAxisRunUntilAFaultReset) {
  // The warning falls due at cycle 100, within the 150 cycles stepped below.
  DriveRig rig(nlohmann::json::parse(
      R"({"faults": [{"axis": 1, "cycle": 100, "code": "0x4210", "warning": true}]})"));
  rig.Enable(1, cia402::mode::kProfileVelocity);
  rig.SetTargetVelocity(1, 5000);
  rig.Step(150);
  EXPECT_TRUE(rig.Status(1) & sw::kWarning);
  EXPECT_EQ(rig.State(1), PowerState::kOperationEnabled);
  EXPECT_EQ(rig.VelocityActual(1), 5000);
  EXPECT_EQ(rig.Read<uint16_t>(obj::kErrorCode, 0), 0x4210);
  // Enable operation is sent along with the reset; without it the axis would be told to leave
  // operation enabled.
  rig.SetControlWord(1, kEnable | cia402::cw::kFaultReset);
  rig.Step(2);
  EXPECT_FALSE(rig.Status(1) & sw::kWarning);
  EXPECT_EQ(rig.State(1), PowerState::kOperationEnabled);
}

}  // namespace
}  // namespace zsim::testing
