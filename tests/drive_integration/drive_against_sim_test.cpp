// The drive access against the simulated controller, through the real library, in stepped mode:
// every millisecond that the program sleeps runs one bus cycle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "cia402/cia402.h"
#include "drive/six_axis_drive.h"
#include "platform/winapi/clock.h"
#include "sdk/ecat_sdk.h"
#include "tests/support/sim_harness.h"

namespace {

using cia402::PowerState;
using simtest::SimHarness;
using simtest::WaitFor;

// Runs SixAxisDrive against a simulated controller and checks the motion that results, not the
// bytes sent. The harness opens the simulated bus first, then the drive object searches it; SetUp
// stops a test at once if either failed. Tests issue a command and poll status or feedback with
// WaitFor, whose sleeping is what moves the simulation forward. Derived fixtures pass a changed
// configuration to make a transfer abort or an axis ignore its mode, and a separate fixture
// replaces the drive's identity so that it is not found.
class DriveAgainstSim : public ::testing::Test {
 protected:
  explicit DriveAgainstSim(nlohmann::json config = SimHarness::DefaultConfig())
      : sim(std::move(config)) {}

  void SetUp() override {
    ASSERT_EQ(sim.open_result(), 1);
    ASSERT_EQ(drive.GetAxisCount(), 6) << "the drive was not found";
  }

  // Reads go through the drive access itself, so a failed read is reported here with its code, and
  // the caller then gets 0.
  uint16_t Status(int32_t axis) {
    uint16_t status = 0;
    int32_t err = 0;
    EXPECT_EQ(drive.StGetMotFlag(axis, &status, &err), 1) << err;
    return status;
  }
  PowerState State(int32_t axis) { return cia402::DecodePowerState(Status(axis)); }

  int32_t FeedbackPosition(int32_t axis) {
    int32_t value = 0;
    int32_t err = 0;
    EXPECT_EQ(drive.StGetPosition(axis, 1, &value, &err), 1) << err;
    return value;
  }
  int32_t FeedbackVelocity(int32_t axis) {
    int32_t value = 0;
    int32_t err = 0;
    EXPECT_EQ(drive.StGetCurSpeed(axis, 1, &value, &err), 1) << err;
    return value;
  }

  // One command is enough, although the axis passes through several states on the way to operation
  // enabled. The wait is needed because the command only sets the output bits; the state follows
  // over later bus cycles. The helper returns void because the ASSERT macros require it.
  void ServoOn(int32_t axis) {
    int32_t err = 0;
    ASSERT_EQ(drive.SetSvon(axis, 1, &err), 1) << err;
    ASSERT_TRUE(WaitFor([&] { return State(axis) == PowerState::kOperationEnabled; }, 200))
        << "status 0x" << std::hex << Status(axis);
  }

  // MoveToStart returns after the set-point pulse, long before the axis arrives, so the end is
  // taken from the target-reached bit, with a limit of 10 seconds.
  void MoveToAndSettle(int32_t axis, int32_t target) {
    int32_t err = 0;
    ASSERT_EQ(drive.MoveToStart(axis, target, &err), 1) << err;
    ASSERT_TRUE(WaitFor([&] { return (Status(axis) & cia402::sw::kTargetReached) != 0; }, 10000));
  }

  // The bus must be open before the drive is constructed, because the search runs in its
  // constructor; members are built in this order.
  SimHarness sim;
  SixAxisDrive drive;
};

TEST_F(DriveAgainstSim, IsFoundAtSlaveThreeOfTheDefaultTopology) {
  int32_t err = 0;
  EXPECT_EQ(drive.GetSlaveIndex(), 3);
  EXPECT_EQ(drive.GetPhysAddr(), static_cast<uint16_t>(ecSlv_SlvIdx2PhysAddr(0, 3, &err)));
  EXPECT_NE(drive.GetPhysAddr(), 0xFFFF);
  EXPECT_EQ(drive.GetDiCount(), 16);
  EXPECT_EQ(drive.GetDoCount(), 12);
}

TEST_F(DriveAgainstSim, ServoOnShowsOperationEnabledAndServoOffLeavesIt) {
  ServoOn(1);
  EXPECT_EQ(drive.GetSvon(1, nullptr), 1);
  EXPECT_EQ(State(2), PowerState::kSwitchOnDisabled) << "other axes stay as they were";
  int32_t err = 0;
  ASSERT_EQ(drive.SetSvon(1, 0, &err), 1);
  // Servo off clears just the enable-operation bit, so the axis goes back one state, to switched
  // on, and not all the way to switch on disabled.
  EXPECT_TRUE(WaitFor([&] { return State(1) == PowerState::kSwitchedOn; }, 200));
}

TEST_F(DriveAgainstSim, AbsoluteThenRelativeMoveReachTheirTargets) {
  ServoOn(1);
  MoveToAndSettle(1, 20000);
  EXPECT_NEAR(FeedbackPosition(1), 20000, 10);
  int32_t command = 0;
  ASSERT_EQ(drive.StGetPosition(1, 0, &command, nullptr), 1);
  // The commanded position must match exactly, while the feedback above may differ by up to 10
  // because the simulated servo follows its command with a small error.
  EXPECT_EQ(command, 20000);

  int32_t err = 0;
  ASSERT_EQ(drive.MoveStart(1, -5000, &err), 1) << err;
  // A relative move counts from the previous target: 20000 - 5000 = 15000. Position is awaited
  // before the target-reached bit, so a bit still set from the first move cannot end the wait
  // early.
  ASSERT_TRUE(WaitFor([&] { return std::abs(FeedbackPosition(1) - 15000) <= 10; }, 10000));
  EXPECT_TRUE(WaitFor([&] { return (Status(1) & cia402::sw::kTargetReached) != 0; }, 1000));
}

TEST_F(DriveAgainstSim, VelocityMoveReachesItsVelocityAndStopHaltsWithTheAxisEnabled) {
  ServoOn(2);
  int32_t err = 0;
  // The velocity is written before the mode, because VMoveStart changes the mode and uses the
  // velocity it finds in the record.
  ASSERT_EQ(drive.SetTargetVelocity(2, -3000, &err), 1);
  ASSERT_EQ(drive.VMoveStart(2, &err), 1) << err;
  ASSERT_TRUE(WaitFor([&] { return std::abs(FeedbackVelocity(2) + 3000) <= 100; }, 2000));

  ASSERT_EQ(drive.Stop(2, &err), 1);
  ASSERT_TRUE(WaitFor([&] { return std::abs(FeedbackVelocity(2)) <= 10; }, 2000));
  // Fifty more bus cycles let the last small movement die out, so the next check can ask for
  // exactly 0.
  Sleep(50);
  EXPECT_EQ(FeedbackVelocity(2), 0);
  EXPECT_EQ(State(2), PowerState::kOperationEnabled);
  // Output images are numbered from 0, so 1 is axis 2. Stop has already released the halt bit; the
  // axis stays at rest because its target velocity is 0 too.
  const auto out = drive.GetAxisOutputImage(1);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->TargetVelocity(), 0);
  EXPECT_EQ(out->ControlWord() & cia402::cw::kHalt, 0);
}

TEST_F(DriveAgainstSim, QuickStopEndsInSwitchOnDisabled) {
  ServoOn(4);
  int32_t err = 0;
  ASSERT_EQ(drive.SetTargetVelocity(4, 8000, &err), 1);
  ASSERT_EQ(drive.VMoveStart(4, &err), 1);
  // Waits until the axis is really moving, so that the quick stop has a speed to bring down.
  ASSERT_TRUE(WaitFor([&] { return FeedbackVelocity(4) > 4000; }, 2000));

  ASSERT_EQ(drive.EmgStop(4, &err), 1);
  EXPECT_TRUE(WaitFor([&] { return State(4) == PowerState::kSwitchOnDisabled; }, 2000))
      << "status 0x" << std::hex << Status(4);
  EXPECT_EQ(FeedbackVelocity(4), 0);
  // Servo on sets the quick-stop bit again along with the other three, so no separate step is
  // needed after an emergency stop.
  ASSERT_EQ(drive.SetSvon(4, 1, &err), 1);
  EXPECT_TRUE(WaitFor([&] { return State(4) == PowerState::kOperationEnabled; }, 200))
      << "servo on again after the quick stop";
}

TEST_F(DriveAgainstSim, HomingMethodSeventeenEndsAtTheNegativeLimitSwitchEdge) {
  constexpr int32_t kZeroSpeed = 5000;
  constexpr int32_t kHomingAcceleration = 100000;
  int32_t err = 0;
  ASSERT_EQ(drive.SetHomeMode(3, 17, &err), 1) << err;
  ASSERT_EQ(drive.SetHomeSpeedEnv(3, 40000, kZeroSpeed, kHomingAcceleration, &err), 1) << err;
  int16_t method = 0;
  ASSERT_EQ(drive.GetHomeMode(3, &method, &err), 1);
  EXPECT_EQ(method, 17);
  ServoOn(3);
  ASSERT_EQ(drive.HomeMoveStart(3, &err), 1) << err;

  // Bit 13 signals a homing error. It is part of the mask but not of the expected value, so the
  // wait succeeds only when homing is complete and no error is shown.
  constexpr uint16_t kHomingBits = cia402::sw::kTargetReached | cia402::sw::kOperationSpecific12 |
                                   cia402::sw::kOperationSpecific13;
  ASSERT_TRUE(WaitFor(
      [&] {
        return (Status(3) & kHomingBits) ==
               (cia402::sw::kTargetReached | cia402::sw::kOperationSpecific12);
      },
      20000))
      << "status 0x" << std::hex << Status(3);
  // Home (0) is the switch's falling edge, met moving positive at the zero-search speed; the axis
  // stops one braking distance beyond it, give or take a cycle's travel and the servo's lag.
  const int32_t braking = kZeroSpeed * kZeroSpeed / (2 * kHomingAcceleration);  // 125
  constexpr int32_t kSlack = 25;
  const int32_t position = FeedbackPosition(3);
  EXPECT_GE(position, braking - kSlack);
  EXPECT_LE(position, braking + kSlack);
}

// Works on a copy of the default configuration. Entry 3 of the slaves is the drive, the same index
// that the search reports.
nlohmann::json WithDriveOption(const char* key, nlohmann::json value) {
  auto config = SimHarness::DefaultConfig();
  config["slaves"][3]["drive"][key] = std::move(value);
  return config;
}

class DriveWithSdoAbort : public DriveAgainstSim {
 protected:
  static constexpr uint32_t kAbort = cia402::abort_code::kValueRange;
  // Static because it runs before the base class is constructed. Index 0x6883 is 0x6083 + 0x800,
  // the acceleration of axis 2, and only reads of it are aborted.
  static nlohmann::json Config() {
    auto config = SimHarness::DefaultConfig();
    config["slaves"][3]["faults"]["sdo_aborts"] = nlohmann::json::array(
        {{{"index", 0x6883}, {"sub", 0}, {"direction", "read"}, {"code", kAbort}}});
    return config;
  }
  DriveWithSdoAbort() : DriveAgainstSim(Config()) {}
};

TEST_F(DriveWithSdoAbort, TheAbortCodeReachesTheCallerUnchanged) {
  int32_t velocity = 0;
  int32_t acceleration = -1;
  int32_t deceleration = -1;
  int32_t err = 0;
  EXPECT_EQ(drive.GetSpeedEnv(2, &velocity, &acceleration, &deceleration, &err), 0);
  EXPECT_EQ(static_cast<uint32_t>(err), kAbort);
  EXPECT_EQ(velocity, 10000) << "the transfer before the failing one delivered";
  EXPECT_EQ(acceleration, -1);
  EXPECT_EQ(deceleration, -1);
  EXPECT_EQ(drive.GetSpeedEnv(1, &velocity, &acceleration, &deceleration, &err), 1)
      << "axis 1's object is not affected";
  EXPECT_EQ(err, 0);
}

class DriveWithStuckAxis : public DriveAgainstSim {
 protected:
  DriveWithStuckAxis()
      : DriveAgainstSim(WithDriveOption("stuck_axes", nlohmann::json::array({2}))) {}
};

// Both bounds matter: the wait must exceed 1000 ms, and the margin of 10 ms allows for a few bus
// cycles. The requested mode stays written, but the control word and the target position remain as
// before, so no move can start later from this attempt.
TEST_F(DriveWithStuckAxis, AMoveFailsWithModeTimeoutAfterJustOverOneSecond) {
  ServoOn(2);
  const auto out = drive.GetAxisOutputImage(1);
  ASSERT_TRUE(out);
  const uint16_t control_word = out->ControlWord();
  const uint32_t start = timeGetTime();
  int32_t err = 0;
  EXPECT_EQ(drive.MoveToStart(2, 1000, &err), 0);
  EXPECT_EQ(err, ErrModeTimeout);
  const uint32_t elapsed = timeGetTime() - start;
  EXPECT_GT(elapsed, 1000u);
  EXPECT_LT(elapsed, 1010u);
  EXPECT_EQ(out->ModeOfOperation(), cia402::mode::kProfilePosition);
  EXPECT_EQ(out->ControlWord(), control_word);
  EXPECT_EQ(out->TargetPosition(), 0);
}

// Does not derive from DriveAgainstSim, whose SetUp demands six axes. A different product code
// makes the search pass over the slave while the bus itself opens normally.
class DriveAbsent : public ::testing::Test {
 protected:
  static nlohmann::json Config() {
    auto config = SimHarness::DefaultConfig();
    config["slaves"][3]["identity"]["product_code"] = 0x12345678;
    return config;
  }
  SimHarness sim{Config()};
  SixAxisDrive drive;
};

TEST_F(DriveAbsent, OperationsReportTheirCodesWithoutTouchingTheBus) {
  ASSERT_EQ(sim.open_result(), 1);
  EXPECT_EQ(drive.GetAxisCount(), 0);
  // The search in the constructor has already used the SDK, so the counters are reset to see just
  // what the two operations do.
  sim.ResetCallCounts();
  int32_t err = 0;
  int32_t value = 7;
  EXPECT_EQ(drive.StGetPosition(1, 1, &value, &err), 0);
  EXPECT_EQ(err, ErrDriveNotFound);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(drive.MoveToStart(1, 100, &err), 0);
  EXPECT_EQ(err, ErrOutImage);
  EXPECT_EQ(sim.CallCount("ecSlv_ReadCoeSdo"), 0u);
  EXPECT_EQ(sim.CallCount("ecSlv_OutPDO_GetBufPtr"), 0u);
}

}  // namespace
