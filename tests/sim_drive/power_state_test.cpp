// The power state machine of one axis: every command from every state, the status words, the
// cycle of latency, and the enable walk the program relies on.
#include <gtest/gtest.h>

#include "drive_fixture.h"

namespace zsim::testing {
namespace {

using cia402::PowerState;

constexpr uint16_t kShutdown = 0x06;
constexpr uint16_t kSwitchOn = 0x07;
constexpr uint16_t kEnable = 0x0F;
constexpr uint16_t kDisableVoltage = 0x00;
constexpr uint16_t kQuickStop = 0x02;
constexpr uint16_t kFaultReset = 0x80;

// Brings axis 1 into the state, with the control word left at a value that changes nothing.
void DriveTo(DriveRig& rig, PowerState state) {
  rig.Write<int16_t>(cia402::obj::kQuickStopOptionCode, 0, 5);  // quick stop stays put
  switch (state) {
    case PowerState::kSwitchOnDisabled:
      break;
    case PowerState::kReadyToSwitchOn:
      rig.SetControlWord(1, kShutdown);
      break;
    case PowerState::kSwitchedOn:
      rig.SetControlWord(1, kShutdown);
      rig.Step(3);
      rig.SetControlWord(1, kSwitchOn);
      break;
    case PowerState::kOperationEnabled:
      rig.SetControlWord(1, kEnable);
      break;
    case PowerState::kQuickStopActive:
      rig.SetControlWord(1, kEnable);
      rig.Step(6);
      rig.SetControlWord(1, 0x0B);
      break;
    case PowerState::kFault:
      rig.Axis(1).RaiseFault(0x5530);
      break;
    default:
      FAIL() << "no way to that state";
  }
  rig.Step(6);
  ASSERT_EQ(rig.State(1), state);
}

struct TransitionCase {
  PowerState from;
  uint16_t control_word;
  PowerState to;
};

class PowerStateTransition : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(PowerStateTransition, NewStateShowsOneCycleAfterTheCommand) {
  const TransitionCase& c = GetParam();
  DriveRig rig;
  DriveTo(rig, c.from);
  rig.SetControlWord(1, c.control_word);
  rig.Step();  // the command arrives
  EXPECT_EQ(rig.State(1), c.from);
  rig.Step();  // and is acted on
  EXPECT_EQ(rig.State(1), c.to);
}

constexpr PowerState SOD = PowerState::kSwitchOnDisabled;
constexpr PowerState RTSO = PowerState::kReadyToSwitchOn;
constexpr PowerState SO = PowerState::kSwitchedOn;
constexpr PowerState OE = PowerState::kOperationEnabled;
constexpr PowerState QSA = PowerState::kQuickStopActive;
constexpr PowerState FAULT = PowerState::kFault;

INSTANTIATE_TEST_SUITE_P(
    EveryCommandFromEveryState, PowerStateTransition,
    ::testing::Values(
        // Switch on disabled: shutdown, and this drive's one-command enable, leave it.
        TransitionCase{SOD, kShutdown, RTSO}, TransitionCase{SOD, kSwitchOn, SOD},
        TransitionCase{SOD, kEnable, RTSO}, TransitionCase{SOD, kDisableVoltage, SOD},
        TransitionCase{SOD, kQuickStop, SOD}, TransitionCase{SOD, kFaultReset, SOD},
        TransitionCase{RTSO, kShutdown, RTSO}, TransitionCase{RTSO, kSwitchOn, SO},
        TransitionCase{RTSO, kEnable, SO}, TransitionCase{RTSO, kDisableVoltage, SOD},
        TransitionCase{RTSO, kQuickStop, SOD}, TransitionCase{RTSO, kFaultReset, RTSO},
        TransitionCase{SO, kShutdown, RTSO}, TransitionCase{SO, kSwitchOn, SO},
        TransitionCase{SO, kEnable, OE}, TransitionCase{SO, kDisableVoltage, SOD},
        TransitionCase{SO, kQuickStop, SOD}, TransitionCase{SO, kFaultReset, SO},
        TransitionCase{OE, kShutdown, RTSO}, TransitionCase{OE, kSwitchOn, SO},
        TransitionCase{OE, kEnable, OE}, TransitionCase{OE, kDisableVoltage, SOD},
        TransitionCase{OE, kQuickStop, QSA}, TransitionCase{OE, kFaultReset, OE},
        // Quick stop option 5 keeps the axis in quick stop active until released or disabled.
        TransitionCase{QSA, kShutdown, QSA}, TransitionCase{QSA, kSwitchOn, QSA},
        TransitionCase{QSA, kEnable, OE}, TransitionCase{QSA, kDisableVoltage, SOD},
        TransitionCase{QSA, kQuickStop, QSA}, TransitionCase{QSA, kFaultReset, QSA},
        TransitionCase{FAULT, kShutdown, FAULT}, TransitionCase{FAULT, kSwitchOn, FAULT},
        TransitionCase{FAULT, kEnable, FAULT}, TransitionCase{FAULT, kDisableVoltage, FAULT},
        TransitionCase{FAULT, kQuickStop, FAULT}, TransitionCase{FAULT, kFaultReset, SOD}));

TEST(PowerState, StatusWordsAreTheStandardOnes) {
  DriveRig rig;
  rig.Step();
  EXPECT_EQ(rig.Status(1), 0x0200);  // not ready to switch on, for the first cycle
  rig.Step();
  EXPECT_EQ(rig.Status(1), 0x0250);
  rig.SetControlWord(1, kShutdown);
  rig.Step(2);
  EXPECT_EQ(rig.Status(1), 0x0231);
  rig.SetControlWord(1, kSwitchOn);
  rig.Step(2);
  EXPECT_EQ(rig.Status(1), 0x0233);
  rig.SetControlWord(1, kEnable);
  rig.Step(2);
  EXPECT_EQ(rig.Status(1) & ~cia402::sw::kTargetReached, 0x0237);
  rig.Axis(1).RaiseFault(0x5530);  // at rest: the fault reaction ends at once
  rig.Step();
  EXPECT_EQ(rig.Status(1), 0x0218);
  EXPECT_EQ(rig.Read<uint16_t>(cia402::obj::kErrorCode, 0), 0x5530);
}

TEST(PowerState, EnableFromSwitchOnDisabledWalksOneStateEachCycle) {
  DriveRig rig;
  rig.Step();  // past not ready to switch on
  rig.SetControlWord(1, kEnable);
  rig.Step();
  EXPECT_EQ(rig.State(1), SOD);
  rig.Step();
  EXPECT_EQ(rig.State(1), RTSO);
  rig.Step();
  EXPECT_EQ(rig.State(1), SO);
  rig.Step();
  EXPECT_EQ(rig.State(1), OE);
}

TEST(PowerState, StrictDriveDoesNotEnableOnTheOneCommand) {
  DriveRig rig(nlohmann::json::parse(R"({"strict_enable": true})"));
  rig.SetControlWord(1, kEnable);
  rig.Step(10);
  EXPECT_EQ(rig.State(1), SOD);
  rig.SetControlWord(1, kShutdown);
  rig.Step(2);
  rig.SetControlWord(1, kEnable);
  rig.Step(3);
  EXPECT_EQ(rig.State(1), OE);
}

TEST(PowerState, FaultResetNeedsARisingEdge) {
  DriveRig rig;
  rig.SetControlWord(1, kFaultReset);
  rig.Step(2);
  rig.Axis(1).RaiseFault(0x5530);
  rig.Step(5);
  EXPECT_EQ(rig.State(1), FAULT);  // bit 7 was already high
  rig.SetControlWord(1, 0);
  rig.Step(2);
  rig.SetControlWord(1, kFaultReset);
  rig.Step(2);
  EXPECT_EQ(rig.State(1), SOD);
  EXPECT_EQ(rig.Read<uint16_t>(cia402::obj::kErrorCode, 0), 0);
}

TEST(PowerState, BrakeReleaseDelayHoldsSwitchedOn) {
  DriveRig rig;
  ASSERT_EQ(rig.Write<uint8_t>(0x200B, 1, 20), 0u);
  rig.SetControlWord(1, kEnable);
  const int cycles = rig.StepUntil([&] { return rig.State(1) == OE; }, 100);
  EXPECT_EQ(cycles, 5 + 20);  // one of not ready to switch on, three of the walk, the arrival
}

TEST(PowerState, ModeDisplayFollowsOneCycleLaterAndOnlyForSupportedModes) {
  DriveRig rig(nlohmann::json::parse(R"({"stuck_axes": [2]})"));
  rig.SetMode(1, cia402::mode::kProfileVelocity);
  rig.SetMode(2, cia402::mode::kProfileVelocity);
  rig.Step();
  EXPECT_EQ(rig.ModeDisplay(1), 0);
  rig.Step();
  EXPECT_EQ(rig.ModeDisplay(1), cia402::mode::kProfileVelocity);
  EXPECT_EQ(rig.ModeDisplay(2), 0);  // the stuck axis never follows
  rig.SetMode(1, 8);                 // cyclic synchronous position: not in this drive
  rig.Step(3);
  EXPECT_EQ(rig.ModeDisplay(1), cia402::mode::kProfileVelocity);
  EXPECT_EQ(rig.Read<int8_t>(cia402::obj::kModesOfOperationDisplay, 0),
            cia402::mode::kProfileVelocity);
}

}  // namespace
}  // namespace zsim::testing
