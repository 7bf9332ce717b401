// The panel's command sequences (the drive layer's calls behind each button) against the simulated
// drive in both of its profiles: the drive the panel was written for ("zs6") and a drive that
// follows CiA 402 ("standard"). Each test pins what the axis does, on each profile; the README's
// table of panel commands by profile is read off these tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "cia402/cia402.h"
#include "drive/six_axis_drive.h"
#include "platform/winapi/clock.h"
#include "tests/support/sim_harness.h"

namespace {

using cia402::PowerState;
using simtest::SimHarness;
using simtest::WaitFor;
namespace sw = cia402::sw;

constexpr int32_t kAxis = 1;
constexpr uint16_t kHomingBits =
    sw::kTargetReached | sw::kOperationSpecific12 | sw::kOperationSpecific13;

nlohmann::json ConfigWithProfile(const std::string& profile) {
  auto config = SimHarness::DefaultConfig();
  config["slaves"][3]["drive"]["profile"] = profile;
  return config;
}

class PanelCommand : public ::testing::TestWithParam<std::string> {
 protected:
  PanelCommand() : sim(ConfigWithProfile(GetParam())) {}

  void SetUp() override {
    ASSERT_EQ(sim.open_result(), 1);
    ASSERT_EQ(drive.GetAxisCount(), 6);
  }

  bool Standard() const { return GetParam() == "standard"; }

  uint16_t Status() {
    uint16_t status = 0;
    int32_t err = 0;
    EXPECT_EQ(drive.StGetMotFlag(kAxis, &status, &err), 1) << err;
    return status;
  }
  PowerState State() { return cia402::DecodePowerState(Status()); }
  int32_t Position() {
    int32_t value = 0;
    EXPECT_EQ(drive.StGetPosition(kAxis, 1, &value, nullptr), 1);
    return value;
  }
  int32_t Velocity() {
    int32_t value = 0;
    EXPECT_EQ(drive.StGetCurSpeed(kAxis, 1, &value, nullptr), 1);
    return value;
  }

  // Enables the axis the way either drive takes it: shutdown and switch on written to the control
  // word first, then the panel's servo on.
  void Enable() {
    const auto out = drive.GetAxisOutputImage(kAxis - 1);
    ASSERT_TRUE(out);
    out->SetControlWord(0x0006);
    Sleep(5);
    out->SetControlWord(0x0007);
    Sleep(5);
    int32_t err = 0;
    ASSERT_EQ(drive.SetSvon(kAxis, 1, &err), 1) << err;
    ASSERT_TRUE(WaitFor([&] { return State() == PowerState::kOperationEnabled; }, 200));
  }

  void RunAtVelocity(int32_t velocity) {
    int32_t err = 0;
    ASSERT_EQ(drive.SetTargetVelocity(kAxis, velocity, &err), 1);
    ASSERT_EQ(drive.VMoveStart(kAxis, &err), 1) << err;
    ASSERT_TRUE(WaitFor([&] { return std::abs(Velocity() - velocity) <= 100; }, 2000));
  }

  SimHarness sim;
  SixAxisDrive drive;
};

TEST_P(PanelCommand, ServoOnFromSwitchOnDisabled) {
  int32_t err = 0;
  ASSERT_EQ(drive.SetSvon(kAxis, 1, &err), 1);
  Sleep(100);
  // The panel's single 0x000F: the panel's drive walks up by itself, a standard one stays put.
  EXPECT_EQ(State(), Standard() ? PowerState::kSwitchOnDisabled : PowerState::kOperationEnabled);
}

TEST_P(PanelCommand, ServoOffWhileRunning) {
  Enable();
  RunAtVelocity(10000);
  int32_t err = 0;
  ASSERT_EQ(drive.SetSvon(kAxis, 0, &err), 1);
  // Disable operation: the panel's drive stops dead; a standard one ramps on 0x6084 (0x605C = 1,
  // 100 ms from 10000 counts/s) in operation enabled, then switches to switched on.
  Sleep(20);
  EXPECT_EQ(State(), Standard() ? PowerState::kOperationEnabled : PowerState::kSwitchedOn);
  ASSERT_TRUE(WaitFor([&] { return State() == PowerState::kSwitchedOn; }, 500));
  EXPECT_EQ(Velocity(), 0);
}

TEST_P(PanelCommand, AbsoluteThenRelativeMove) {
  Enable();
  int32_t err = 0;
  ASSERT_EQ(drive.MoveToStart(kAxis, 20000, &err), 1) << err;
  ASSERT_TRUE(WaitFor([&] { return (Status() & sw::kTargetReached) != 0; }, 10000));
  EXPECT_NEAR(Position(), 20000, 10);
  ASSERT_EQ(drive.MoveStart(kAxis, -5000, &err), 1) << err;
  ASSERT_TRUE(WaitFor([&] { return std::abs(Position() - 15000) <= 10; }, 10000));
}

TEST_P(PanelCommand, StopDuringAPositioningMove) {
  Enable();
  int32_t err = 0;
  ASSERT_EQ(drive.MoveToStart(kAxis, 20000, &err), 1) << err;
  Sleep(500);
  ASSERT_EQ(drive.Stop(kAxis, &err), 1);
  // The panel holds halt for 5 ms. The panel's drive ends the move there; a standard drive only
  // pauses it and, halt released, runs on to the target: the panel's Stop does not stop it.
  Sleep(3000);
  const int32_t position = Position();
  if (Standard()) {
    EXPECT_NEAR(position, 20000, 10);
  } else {
    EXPECT_LT(position, 8000);
    Sleep(500);
    EXPECT_EQ(Position(), position);
  }
  EXPECT_TRUE(Status() & sw::kTargetReached);
  EXPECT_EQ(State(), PowerState::kOperationEnabled);
}

TEST_P(PanelCommand, StopDuringAVelocityMove) {
  Enable();
  RunAtVelocity(-3000);
  int32_t err = 0;
  ASSERT_EQ(drive.Stop(kAxis, &err), 1);
  // Stop also writes target velocity 0, which holds the axis after halt is released: both stop.
  ASSERT_TRUE(WaitFor([&] { return Velocity() == 0; }, 1000));
  Sleep(500);
  EXPECT_EQ(Velocity(), 0);
  EXPECT_EQ(State(), PowerState::kOperationEnabled);
}

TEST_P(PanelCommand, EStopDuringAVelocityMove) {
  Enable();
  RunAtVelocity(8000);
  int32_t err = 0;
  ASSERT_EQ(drive.EmgStop(kAxis, &err), 1);
  EXPECT_TRUE(WaitFor([&] { return State() == PowerState::kSwitchOnDisabled; }, 500));
  EXPECT_EQ(Velocity(), 0);
  // Servo on again: the panel's drive walks up; a standard drive needs shutdown and switch on.
  ASSERT_EQ(drive.SetSvon(kAxis, 1, &err), 1);
  Sleep(100);
  EXPECT_EQ(State(), Standard() ? PowerState::kSwitchOnDisabled : PowerState::kOperationEnabled);
}

TEST_P(PanelCommand, HomeMove) {
  int32_t err = 0;
  ASSERT_EQ(drive.SetHomeMode(kAxis, 17, &err), 1) << err;
  Enable();
  ASSERT_EQ(drive.HomeMoveStart(kAxis, &err), 1) << err;
  // Bit 4 held for 5 ms: the panel's drive homes on; a standard drive reads its fall as an
  // interruption and stops at once (homing idle: bit 10 set, bits 12 and 13 clear).
  Sleep(5000);
  EXPECT_EQ(Status() & kHomingBits,
            Standard() ? sw::kTargetReached : sw::kTargetReached | sw::kOperationSpecific12);
  if (Standard()) {
    EXPECT_GT(Position(), -1000) << "interrupted within a few milliseconds";
  }
  EXPECT_EQ(Velocity(), 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, PanelCommand, ::testing::Values("zs6", "standard"),
                         [](const ::testing::TestParamInfo<std::string>& param_info) {
                           return param_info.param;
                         });

}  // namespace
