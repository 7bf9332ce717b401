// The operator's Fault Reset against the simulated drive, on the virtual clock, stepped as a
// window's timer steps it: in which power states it acts, what it writes and what it says.
#include "drive/fault_reset_procedure.h"

#include <algorithm>
#include <array>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cia402/cia402.h"
#include "cia402/object_table.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_network.h"
#include "tests/support/sim_harness.h"

namespace {

using simtest::SimHarness;
using ::testing::HasSubstr;
using Ending = FaultResetProcedure::Ending;
using cia402::PowerState;

// Counts from 1, as the drive's calls and the configuration's "axis" do. The image accessors count
// from 0, which is why they are given kAxis - 1.
constexpr int32_t kAxis = 1;

// Returns a reference into the caller's configuration, so an assignment through it changes that
// object. It has to happen before the harness is built from the configuration.
nlohmann::json& Drive(nlohmann::json& config) {
  return config["slaves"][3];
}

// The call's return value is dropped: if the status is left unwritten the result is 0x0000, which
// decodes as Not ready to switch on.
uint16_t StatusOf(const SixAxisDrive& drive, int32_t axis = kAxis) {
  uint16_t status = 0;
  int32_t error = 0;
  drive.StGetMotFlag(axis, &status, &error);
  return status;
}

PowerState StateOf(const SixAxisDrive& drive) {
  return cia402::DecodePowerState(StatusOf(drive));
}

int32_t VelocityOf(const SixAxisDrive& drive) {
  return drive.GetAxisInputImage(kAxis - 1)->VelocityActual();
}

// Returns as soon as the state is seen, so a passing state such as Fault reaction active is caught
// with its remainder still ahead. A false result fails nothing by itself; the caller has to assert
// it.
bool ReachState(const SixAxisDrive& drive, PowerState state, uint32_t within_ms = 2000) {
  return simtest::WaitFor([&] { return StateOf(drive) == state; }, within_ms, 1);
}

// Writes the output image directly, past the drive's own commands, so that a test can stop in a
// state between Switch on disabled and Operation enabled.
void SetControlWord(const SixAxisDrive& drive, uint16_t command) {
  drive.GetAxisOutputImage(kAxis - 1)->SetControlWord(command);
}

// Copies the axis's whole record, not just the control word, so comparing two copies shows a
// change to any byte of it, a target or a mode included. The copy stays as it was while the bus
// goes on.
std::array<uint8_t, cia402::kAxisRecordSize> OutputRecord(const SixAxisDrive& drive) {
  std::array<uint8_t, cia402::kAxisRecordSize> bytes{};
  const uint8_t* record = drive.GetAxisOutputImage(kAxis - 1)->Address();
  std::copy_n(record, bytes.size(), bytes.begin());
  return bytes;
}

void WriteSdo(const SixAxisDrive& drive, const cia402::ObjectDescription& object, int32_t value) {
  int32_t error = 0;
  // Only object.Size() bytes are taken from the start of the 32-bit value. On a little-endian host
  // these are the low ones: 6 for a two-byte object goes out as 06 00.
  ecSlv_WriteCoeSdo(sdk::kNetwork, drive.GetPhysAddr(), object.index, object.sub, 0, object.Size(),
                    &value, &error);
  ASSERT_EQ(error, 0) << object.name;
}

// Asks for the motion without checking that the axis reaches the velocity, so it also suits the
// cases in which a fault cuts the acceleration short.
void StartVelocityMove(const SixAxisDrive& drive, int32_t velocity) {
  int32_t error = 0;
  ASSERT_EQ(drive.SetSvon(kAxis, 1, &error), 1);
  ASSERT_EQ(drive.SetTargetVelocity(kAxis, velocity, &error), 1);
  ASSERT_EQ(drive.VMoveStart(kAxis, &error), 1);
}

void MoveAtVelocity(const SixAxisDrive& drive, int32_t velocity) {
  // A failed ASSERT returns only from the helper it stands in. Without this wrapper the wait below
  // would still run for an axis that was never started.
  ASSERT_NO_FATAL_FAILURE(StartVelocityMove(drive, velocity));
  ASSERT_TRUE(simtest::WaitFor([&] { return VelocityOf(drive) == velocity; }, 3000, 1));
}

// Steps every 10 ms, as the window's timer does, until the procedure is done (at most 10 s).
void StepUntilDone(SimHarness& sim, FaultResetProcedure& procedure) {
  // Time advances before each step, so a step sees what the bus exchanged meanwhile. A procedure
  // that ended in Start gets no step at all. Running into the bound fails nothing here; callers
  // find out from the phase or the result.
  for (int i = 0; i < 1000 && procedure.Running(); ++i) {
    sim.AdvanceMillis(10);
    procedure.Step();
  }
}

// Compared in full, so both fault cases must end with the same status word. Under the state mask
// 0x004F, 0x0250 leaves 0x0040, Switch on disabled; bit 9 (0x0200) is remote.
const char* const kResetText =
    "axis 1: fault reset: Switch on disabled; remote (status word 0x0250). Servo ON enables it "
    "again.";

struct PowerStateCase {
  const char* name;
  PowerState state;
  // Brings axis 1 into the state; the configuration change runs before the harness starts.
  std::function<void(nlohmann::json&)> configure;
  // Has to leave the axis in the state when it returns, because the test checks the state straight
  // afterwards without advancing time.
  std::function<void(SimHarness&, const SixAxisDrive&)> reach;
  Ending ending;
  const char* text;
  bool keeps_moving = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const PowerStateCase& c, std::ostream* os) {
  *os << c.name;
}

// The test calls configure for every case, and an empty std::function would throw, so cases
// without a change pass this.
void NoChange(nlohmann::json&) {}

// The cycle has to come after the move has started, so that there is a ramp for the reaction to
// last through, and early enough for ReachState's default 2 s.
void FaultWhileMoving(nlohmann::json& config) {
  Drive(config)["drive"]["faults"] = {{{"axis", 1}, {"cycle", 600}, {"code", "0x8611"}}};
}

// The cases using this give no servo on before the fault, so the axis is at rest when it comes.
void FaultAtStandstill(nlohmann::json& config) {
  Drive(config)["drive"]["faults"] = {{{"axis", 1}, {"cycle", 200}, {"code", "0x7305"}}};
}

class FaultResetInEachPowerState : public ::testing::TestWithParam<PowerStateCase> {};

TEST_P(FaultResetInEachPowerState, ActsInFaultOnlyAndSaysWhat) {
  const PowerStateCase& c = GetParam();
  auto config = SimHarness::DefaultConfig();
  c.configure(config);
  SimHarness sim(config);
  ASSERT_EQ(sim.open_result(), 1);
  SixAxisDrive drive;
  c.reach(sim, drive);
  // An ASSERT that fails inside reach leaves only that lambda, so this check is what stops the
  // test when the state was not reached.
  ASSERT_EQ(StateOf(drive), c.state);

  // Taken after reach, which itself writes control words and targets. The call counts are cleared
  // here for the same reason: the quick stop case has already written an SDO.
  const auto before = OutputRecord(drive);
  sim.ResetCallCounts();
  FaultResetProcedure procedure(drive);
  procedure.Start(kAxis);
  StepUntilDone(sim, procedure);

  ASSERT_EQ(procedure.CurrentPhase(), FaultResetProcedure::Phase::kDone);
  EXPECT_EQ(procedure.Result().ending, c.ending);
  EXPECT_EQ(procedure.Result().text, c.text);
  EXPECT_EQ(sim.CallCount("ecSlv_WriteCoeSdo"), 0u) << "a reset writes no object";
  if (c.ending == Ending::kNotInFault) {
    EXPECT_EQ(OutputRecord(drive), before) << "nothing is written to an axis not in fault";
    // No step is made in these 200 ms, so a write arriving after the procedure has ended would
    // show as well.
    sim.AdvanceMillis(200);
    EXPECT_EQ(OutputRecord(drive), before);
    // Not ready to switch on lasts one cycle of its own accord; the others stay.
    if (c.state != PowerState::kNotReadyToSwitchOn) {
      EXPECT_EQ(StateOf(drive), c.state);
    }
  } else {
    const auto out = drive.GetAxisOutputImage(kAxis - 1);
    EXPECT_EQ(out->ControlWord() & cia402::cw::kStateCommandMask,
              cia402::cw::kDisableOperationCommand)
        << "the servo is off, so the axis does not start again by itself";
    // The drive resets on the rising edge of this bit. Left high, it would give the next reset no
    // edge.
    EXPECT_EQ(out->ControlWord() & cia402::cw::kFaultReset, 0) << "the edge ends low";
    EXPECT_EQ(StateOf(drive), PowerState::kSwitchOnDisabled);
  }
  if (c.keeps_moving) {
    const int32_t position = drive.GetAxisInputImage(kAxis - 1)->PositionActual();
    sim.AdvanceMillis(100);
    // The number has to match the velocity the case passes to MoveAtVelocity. At 20000 counts/s
    // the 100 ms above are worth about 2000 counts, so the position check has ample room.
    EXPECT_EQ(VelocityOf(drive), 20000);
    EXPECT_GT(drive.GetAxisInputImage(kAxis - 1)->PositionActual(), position);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaultResetInEachPowerState,
    ::testing::Values(
        // The drive shows Not ready to switch on for one cycle after power-on only; between two
        // cycles of the stepped bus the input record is made to show it, as a drive that is still
        // testing itself does.
        PowerStateCase{"not_ready_to_switch_on", PowerState::kNotReadyToSwitchOn, NoChange,
                       [](SimHarness&, const SixAxisDrive& drive) {
                         uint8_t* in =
                             ecSlv_InPDO_GetBufPtr(sdk::kNetwork, drive.GetPhysAddr(), 0, 0);
                         // The value stands only until the next bus cycle overwrites the input
                         // record, so no time may pass between here and the procedure's first look
                         // at the status.
                         pdo::Store<uint16_t>(in, cia402::in::kStatusWord, 0x0000);
                       },
                       Ending::kNotInFault, "axis 1 is not in fault (Not ready to switch on)"},
        PowerStateCase{"switch_on_disabled", PowerState::kSwitchOnDisabled, NoChange,
                       [](SimHarness&, const SixAxisDrive&) {}, Ending::kNotInFault,
                       "axis 1 is not in fault (Switch on disabled)"},
        PowerStateCase{"ready_to_switch_on", PowerState::kReadyToSwitchOn, NoChange,
                       [](SimHarness&, const SixAxisDrive& drive) {
                         SetControlWord(drive, 0x0006);
                         ASSERT_TRUE(ReachState(drive, PowerState::kReadyToSwitchOn));
                       },
                       Ending::kNotInFault, "axis 1 is not in fault (Ready to switch on)"},
        PowerStateCase{"switched_on", PowerState::kSwitchedOn, NoChange,
                       [](SimHarness&, const SixAxisDrive& drive) {
                         SetControlWord(drive, 0x0006);
                         // The bus carries only the latest control word. Written without this
                         // wait, 0x0007 could replace 0x0006 before the drive had seen it, and the
                         // step to Ready to switch on would be lost.
                         ASSERT_TRUE(ReachState(drive, PowerState::kReadyToSwitchOn));
                         SetControlWord(drive, 0x0007);
                         ASSERT_TRUE(ReachState(drive, PowerState::kSwitchedOn));
                       },
                       Ending::kNotInFault, "axis 1 is not in fault (Switched on)"},
        PowerStateCase{"operation_enabled_in_a_velocity_move", PowerState::kOperationEnabled,
                       NoChange,
                       [](SimHarness&, const SixAxisDrive& drive) { MoveAtVelocity(drive, 20000); },
                       Ending::kNotInFault, "axis 1 is not in fault (Operation enabled)",
                       /*keeps_moving=*/true},
        PowerStateCase{"quick_stop_active", PowerState::kQuickStopActive, NoChange,
                       [](SimHarness&, const SixAxisDrive& drive) {
                         // Option 6 holds the axis in quick stop active once it has stopped.
                         WriteSdo(drive, cia402::objects::kQuickStopOptionCode, 6);
                         MoveAtVelocity(drive, 20000);
                         // Quick stop is commanded by bit 2 being low while bit 1 is high. It
                         // leads to Quick stop active only from Operation enabled, hence the move
                         // first.
                         SetControlWord(drive, 0x0002);
                         ASSERT_TRUE(ReachState(drive, PowerState::kQuickStopActive));
                         ASSERT_TRUE(
                             simtest::WaitFor([&] { return VelocityOf(drive) == 0; }, 2000, 1));
                       },
                       Ending::kNotInFault, "axis 1 is not in fault (Quick stop active)"},
        PowerStateCase{"fault_reaction_active", PowerState::kFaultReactionActive, FaultWhileMoving,
                       [](SimHarness&, const SixAxisDrive& drive) {
                         // MoveAtVelocity would not do here: it waits for the full velocity, which
                         // the fault may prevent.
                         StartVelocityMove(drive, 200000);
                         ASSERT_TRUE(ReachState(drive, PowerState::kFaultReactionActive));
                       },
                       Ending::kReset, kResetText},
        PowerStateCase{"fault", PowerState::kFault, FaultAtStandstill,
                       [](SimHarness&, const SixAxisDrive& drive) {
                         ASSERT_TRUE(ReachState(drive, PowerState::kFault));
                       },
                       Ending::kReset, kResetText}),
    [](const ::testing::TestParamInfo<PowerStateCase>& param_info) {
      // GoogleTest accepts only letters, digits and underscores in these names and needs each to
      // be unique, which binds the name field of every case.
      return param_info.param.name;
    });

// A fault on a moving axis whose quick-stop ramp is slow enough to outlast the 3 s bound.
struct LongReaction {
  // From 10000 counts/s the ramp takes 10000 / 2000 = 5 s and covers 10000 * 5 / 2 = 25000 counts;
  // the second at full velocity before it adds the other 10000.
  static constexpr int32_t kDeceleration = 2000;  // counts/s^2

  // Declared before the drive, so the simulated network is up before the drive object is
  // constructed and outlives it.
  SimHarness sim;
  SixAxisDrive drive;

  static nlohmann::json Config() {
    auto config = SimHarness::DefaultConfig();
    // About a second at 10000 counts/s, then five seconds of ramp: 35000 counts in all, short
    // of the positive limit switch.
    Drive(config)["drive"]["faults"] = {{{"axis", 1}, {"cycle", 1500}, {"code", "0x8611"}}};
    return config;
  }

  LongReaction() : sim(Config()) {}

  // Kept out of the constructor because the ASSERT macros return from the function they stand in,
  // which a constructor does not allow. Callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void Reach() {
    WriteSdo(drive, cia402::objects::kQuickStopDeceleration, kDeceleration);
    ASSERT_NO_FATAL_FAILURE(StartVelocityMove(drive, 10000));
    ASSERT_TRUE(ReachState(drive, PowerState::kFaultReactionActive, 5000));
    // More than 4 * 2000 = 8000 counts/s means over 4 s of ramp are left, a second beyond the
    // procedure's bound.
    ASSERT_GT(VelocityOf(drive), 4 * kDeceleration) << "the ramp down lasts more than 3 s";
  }

  // How long the ramp down may take from where it began, with a second to spare.
  uint32_t RampMillis() const {
    // Uses the velocity at the moment of the call, so call it when the wait begins. The division
    // drops the fraction and the 1 makes up for it: at 9000 counts/s, 4 + 1 gives 5000 ms for a
    // ramp of 4.5 s.
    return static_cast<uint32_t>(VelocityOf(drive) / kDeceleration + 1) * 1000;
  }
};

TEST(FaultResetProcedure, AReactionThatDoesNotEndWithin3sEndsItUntouched) {
  LongReaction axis;
  ASSERT_NO_FATAL_FAILURE(axis.Reach());
  const auto before = OutputRecord(axis.drive);
  FaultResetProcedure procedure(axis.drive);
  procedure.Start(kAxis);
  EXPECT_EQ(procedure.Progress(), "Fault Reset of axis 1: waiting for the fault reaction to end");
  StepUntilDone(axis.sim, procedure);
  EXPECT_EQ(procedure.Result().ending, Ending::kReactionDidNotEnd);
  EXPECT_EQ(procedure.Result().text,
            "Fault Reset of axis 1: the fault reaction did not end within 3 s");
  EXPECT_EQ(OutputRecord(axis.drive), before) << "the control word is untouched";
  // About 2 s of the ramp are left at this point, so the ending comes from the time limit and not
  // from the drive reaching Fault.
  EXPECT_EQ(StateOf(axis.drive), PowerState::kFaultReactionActive);
}

TEST(FaultResetProcedure, AStopRequestDuringTheWaitWritesNothingMore) {
  LongReaction axis;
  ASSERT_NO_FATAL_FAILURE(axis.Reach());
  const auto before = OutputRecord(axis.drive);
  FaultResetProcedure procedure(axis.drive);
  procedure.Start(kAxis);
  // Well short of the 3 s bound, so the ending checked below can come only from the stop request.
  axis.sim.AdvanceMillis(500);
  procedure.Step();
  ASSERT_TRUE(procedure.Running());
  procedure.RequestStop();
  EXPECT_FALSE(procedure.Running());
  EXPECT_EQ(procedure.Result().ending, Ending::kStopped);
  EXPECT_EQ(procedure.Result().text,
            "Fault Reset of axis 1 stopped while waiting for the fault reaction to end; nothing "
            "was written");
  // The reaction ends by itself; no edge follows it.
  ASSERT_TRUE(ReachState(axis.drive, PowerState::kFault, axis.RampMillis()));
  // The axis is now in Fault, where a procedure still running would write its edge. The 100 ms
  // that follow let the bus carry such an edge to the drive, and the state would then change.
  procedure.Step();
  axis.sim.AdvanceMillis(100);
  EXPECT_EQ(OutputRecord(axis.drive), before);
  EXPECT_EQ(StateOf(axis.drive), PowerState::kFault);
}

TEST(FaultResetProcedure, ServoOnEnablesTheAxisAgainAfterTheReset) {
  auto config = SimHarness::DefaultConfig();
  FaultAtStandstill(config);
  SimHarness sim(config);
  SixAxisDrive drive;
  ASSERT_TRUE(ReachState(drive, PowerState::kFault));
  FaultResetProcedure procedure(drive);
  procedure.Start(kAxis);
  StepUntilDone(sim, procedure);
  ASSERT_TRUE(procedure.Result().reset) << procedure.Result().text;
  int32_t error = 0;
  // One servo on is enough from Switch on disabled, since the drive of the default configuration
  // walks up to Operation enabled by itself.
  ASSERT_EQ(drive.SetSvon(kAxis, 1, &error), 1);
  EXPECT_TRUE(ReachState(drive, PowerState::kOperationEnabled, 1000));
}

TEST(FaultResetProcedure, ADriveThatIsNotThereEndsWithTheReason) {
  auto config = SimHarness::DefaultConfig();
  Drive(config)["identity"]["product_code"] = 0x12345678;  // no six-axis drive on the bus
  SimHarness sim(config);
  SixAxisDrive drive;
  FaultResetProcedure procedure(drive);
  procedure.Start(1);
  // Start alone has to end it: no step is made and no time passes before this check.
  EXPECT_FALSE(procedure.Running());
  EXPECT_FALSE(procedure.Result().reset);
  EXPECT_THAT(procedure.Result().text,
              HasSubstr("Fault Reset of axis 1 failed: the status word could not be read"));
}

}  // namespace

namespace {

// A bus whose cycle is longer than the pause the pulse commands hold each level for (a slow
// network, or a bus thread that the system holds back): the drive must still see the edge.
TEST(FaultResetProcedure, TheDriveSeesTheEdgeOnABusSlowerThanAPulse) {
  for (const int cycle_ms : {10, 20, 50}) {
    auto config = SimHarness::DefaultConfig();
    config["cycle_us"] = cycle_ms * 1000;
    // The cycle number is low because it is multiplied by the cycle time: 20 cycles of 50 ms are 1
    // s, within the 5 s wait below, while 200 would be 10 s.
    Drive(config)["drive"]["faults"] = {{{"axis", 1}, {"cycle", 20}, {"code", "0x7305"}}};
    SimHarness sim(config);
    ASSERT_EQ(sim.open_result(), 1);
    SixAxisDrive drive;
    ASSERT_TRUE(ReachState(drive, PowerState::kFault, 5000)) << cycle_ms << " ms";
    FaultResetProcedure procedure(drive);
    procedure.Start(kAxis);
    // The steps stay 10 ms apart, so on the 50 ms bus about five of them fall into one exchange. A
    // level of the reset bit therefore has to outlast several steps before the drive sees it.
    StepUntilDone(sim, procedure);
    EXPECT_TRUE(procedure.Result().reset) << cycle_ms << " ms: " << procedure.Result().text;
    EXPECT_EQ(StateOf(drive), PowerState::kSwitchOnDisabled) << cycle_ms << " ms";
    EXPECT_EQ(drive.GetAxisOutputImage(kAxis - 1)->ControlWord() & cia402::cw::kFaultReset, 0)
        << cycle_ms << " ms: the edge ends low";
  }
}

}  // namespace
