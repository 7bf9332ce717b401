// The operator's Fault Reset against the simulated drive, on the virtual clock, stepped as a
// window's timer steps it.
#include "panel/fault_reset_procedure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cia402/cia402.h"
#include "tests/support/sim_harness.h"

namespace {

using simtest::SimHarness;
using ::testing::HasSubstr;

// Returns a reference into the caller's configuration, so a write through it takes effect only if
// made before SimHarness is built from that configuration.
nlohmann::json& Drive(nlohmann::json& config) {
  return config["slaves"][3];
}

// The call's result and error are dropped; if it writes no status, 0 comes back, which CiA 402
// reads as Not ready to switch on, a state no test here expects.
uint16_t StatusOf(const SixAxisDrive& drive, int32_t axis) {
  uint16_t status = 0;
  int32_t error = 0;
  drive.StGetMotFlag(axis, &status, &error);
  return status;
}

// Steps every 10 ms, as the window's timer does, until the procedure is done (at most 10 s).
void StepUntilDone(SimHarness& sim, FaultResetProcedure& procedure) {
  // Time advances before each step, so the procedure sees fresh drive status. Running out of steps
  // is silent: callers have to check the phase or result themselves.
  for (int i = 0; i < 1000 && procedure.Running(); ++i) {
    sim.AdvanceMillis(10);
    procedure.Step();
  }
}

TEST(FaultResetProcedure, WaitsForTheReactionThenResetsAndServoOnEnablesAgain) {
  auto config = SimHarness::DefaultConfig();
  // The innermost braces are key/value pairs forming one object, the outer ones an array holding
  // that single fault. Servo on and the move below must be under way before cycle 600.
  Drive(config)["drive"]["faults"] = {{{"axis", 1}, {"cycle", 600}, {"code", "0x8611"}}};
  SimHarness sim(config);
  SixAxisDrive drive;
  int32_t error = 0;
  ASSERT_EQ(drive.SetSvon(1, 1, &error), 1);
  ASSERT_EQ(drive.SetTargetVelocity(1, 200000, &error), 1);
  ASSERT_EQ(drive.VMoveStart(1, &error), 1);
  // The fault comes at full speed: the reaction ramps down on the quick-stop deceleration.
  ASSERT_TRUE(simtest::WaitFor(
      [&] {
        return cia402::DecodePowerState(StatusOf(drive, 1)) ==
               cia402::PowerState::kFaultReactionActive;
      },
      2000, 1));

  // Fault reaction active is transient, so the procedure starts, and is checked, before the clock
  // moves again.
  FaultResetProcedure procedure(drive);
  procedure.Start(1);
  EXPECT_EQ(procedure.CurrentPhase(), FaultResetProcedure::Phase::kWaitingForReactionEnd);
  EXPECT_THAT(procedure.Progress(), HasSubstr("waiting for the fault reaction to end"));
  // The output image counts axes from 0, the other calls from 1: index 0 is axis 1.
  const auto out = drive.GetAxisOutputImage(0);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->ControlWord() & cia402::cw::kStateCommandMask, cia402::cw::kEnableOperationCommand)
      << "neither servo off nor the reset edge while the reaction runs";

  StepUntilDone(sim, procedure);
  ASSERT_EQ(procedure.CurrentPhase(), FaultResetProcedure::Phase::kDone);
  EXPECT_TRUE(procedure.Result().reset) << procedure.Result().text;
  // 0x0250 has bits 9 (remote), 6 and 4 set; masked with 0x004F it leaves 0x0040, Switch on
  // disabled.
  EXPECT_EQ(procedure.Result().text,
            "axis 1: fault reset: Switch on disabled; remote (status word 0x0250). Servo ON "
            "enables it again.");
  EXPECT_EQ(cia402::DecodePowerState(StatusOf(drive, 1)), cia402::PowerState::kSwitchOnDisabled)
      << "the servo was switched off: the axis does not start again by itself";

  ASSERT_EQ(drive.SetSvon(1, 1, &error), 1);
  EXPECT_TRUE(simtest::WaitFor(
      [&] {
        return cia402::DecodePowerState(StatusOf(drive, 1)) ==
               cia402::PowerState::kOperationEnabled;
      },
      1000));
}

TEST(FaultResetProcedure, AnAxisWithoutFaultIsResetAtOnce) {
  SimHarness sim;
  SixAxisDrive drive;
  FaultResetProcedure procedure(drive);
  procedure.Start(2);
  // Does nothing if Start already finished, so the test holds whether or not steps are needed.
  StepUntilDone(sim, procedure);
  EXPECT_TRUE(procedure.Result().reset);
  EXPECT_THAT(procedure.Result().text, HasSubstr("axis 2: fault reset: Switch on disabled"));
}

TEST(FaultResetProcedure, ADriveThatIsNotThereEndsWithTheReason) {
  auto config = SimHarness::DefaultConfig();
  Drive(config)["identity"]["product_code"] = 0x12345678;  // no six-axis drive on the bus
  SimHarness sim(config);
  SixAxisDrive drive;
  FaultResetProcedure procedure(drive);
  procedure.Start(1);
  // No step is taken first: Start itself has to end the procedure and fill in the result.
  EXPECT_FALSE(procedure.Running());
  EXPECT_FALSE(procedure.Result().reset);
  EXPECT_THAT(procedure.Result().text,
              HasSubstr("Fault Reset of axis 1 failed: the status word could not be read"));
}

}  // namespace
