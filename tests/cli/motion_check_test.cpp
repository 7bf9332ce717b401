// A command reports what the drive did, not what was sent: motion commands need an axis in
// operation enabled, halt and quick stop are confirmed from the status word (and waited for with
// --wait), a relative move's wait knows its own target, and an interrupted homing ends the wait at
// once. Sequences in one session on the virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/drive_io/exit_status.h"
#include "tests/cli/sequence_case.h"

namespace {

using vexo_cli::ExitStatus;

using MotionCase = clitest::SequenceCase;
using clitest::NoChange;

class MotionCheck : public ::testing::TestWithParam<MotionCase> {};

TEST_P(MotionCheck, ReportsWhatTheDriveDid) {
  const clitest::SequenceRun run = clitest::RunAndCheck(GetParam());
  // Nothing here needs more than a few seconds of the drive's time: no case ends at a 60 s bound.
  EXPECT_LT(run.virtual_micros, 20000000u) << "virtual µs";
  EXPECT_EQ(run.unloads, 1u);
}

constexpr const char* kNotEnabled =
    "axis 1 is not in operation enabled (status word 0x0250: Switch on disabled): nothing was "
    "sent\n";

INSTANTIATE_TEST_SUITE_P(
    AgainstSim, MotionCheck,
    ::testing::Values(
        // Refused on an axis that is not enabled, with the state it is in.
        MotionCase{"move_abs_disabled", NoChange, "move abs 1 1000\n", ExitStatus::kOperationFailed,
                   "", kNotEnabled, "started"},
        MotionCase{"move_vel_disabled", NoChange, "move vel 1 800\n", ExitStatus::kOperationFailed,
                   "", kNotEnabled, "started"},
        MotionCase{"refusal_as_json", NoChange, "--json move abs 1 1000\n",
                   ExitStatus::kOperationFailed,
                   R"({"axis":1,"kind":"drive","command":"move abs","result":"not enabled",)"
                   R"("status_word":"0x0250"})",
                   kNotEnabled, ""},
        // After a quick stop the axis is switched off: the next move is refused too.
        MotionCase{"move_after_quickstop", NoChange,
                   "servo on 1; move vel 1 8000 --wait; quickstop 1 --wait; move vel 1 8000\n",
                   ExitStatus::kOperationFailed, "axis 1: quick stop: quick stop ended after",
                   "axis 1 is not in operation enabled (status word 0x0250", ""},
        // Halt and quick stop, confirmed or waited for.
        MotionCase{"halt_confirmed_while_slowing", NoChange,
                   "servo on 1; move vel 1 8000 --wait; halt 1\n", ExitStatus::kSuccess,
                   "axis 1: halt: stopping (status word 0x", "", ""},
        MotionCase{"halt_of_a_standing_axis", NoChange, "servo on 1; halt 1\n",
                   ExitStatus::kSuccess, "axis 1: halt: standing (status word 0x", "", ""},
        MotionCase{"halt_wait_until_standstill", NoChange,
                   "servo on 1; move abs 1 40000; halt 1 --wait; state 1\n", ExitStatus::kSuccess,
                   "axis 1: halt: standstill after", "", ""},
        MotionCase{"quickstop_confirmed", NoChange,
                   "servo on 1; move vel 1 8000 --wait; quickstop 1\n", ExitStatus::kSuccess,
                   "axis 1: quick stop: stopping (status word 0x", "", ""},
        MotionCase{"quickstop_wait_ends_switched_off", NoChange,
                   "servo on 1; move vel 1 8000 --wait; quickstop 1 --wait; state 1\n",
                   ExitStatus::kSuccess, "Motion Flag Word  0x0250  Switch on disabled", "", ""},
        // A relative move's wait compares with its own target: a set-point the drive ignored (its
        // buffer holds one already) does not end on the target reached of the moves before.
        MotionCase{"relative_set_point_ignored", NoChange,
                   "servo on 1; move abs 1 3000; move abs 1 6000;"
                   " move rel 1 100 --wait --timeout 3000\n",
                   ExitStatus::kTimeOut, "",
                   "time-out: axis 1 did not show target reached within 3000 ms", "reached after"},
        MotionCase{"relative_target_from_the_position_at_the_start", NoChange,
                   "servo on 1; move abs 1 2000 --wait; move rel 1 -500 --wait --json\n",
                   ExitStatus::kSuccess, R"("target":1500,"result":"target reached")", "", ""},
        // A standard drive takes the end of the start pulse as an interruption of homing: the wait
        // ends at once, with its own message and status, not at its time-out.
        MotionCase{"homing_interrupted",
                   [](nlohmann::json& c) {
                     c["slaves"][3]["drive"] = {{"profile", "standard"}, {"strict_enable", false}};
                   },
                   "servo on 1; home 1 --method 17 --wait\n", ExitStatus::kHomingInterrupted, "",
                   "axis 1: homing interrupted, the drive stopped homing before it was attained "
                   "(status word 0x0637: Operation enabled: target reached without homing "
                   "attained)\n",
                   "attained after"},
        // A quick stop ends a velocity move but leaves its target velocity: servo on clears it, so
        // that enabling does not start the old move again.
        MotionCase{"servo_on_after_quickstop_clears_the_target_velocity", NoChange,
                   "servo on 1; move vel 1 8000 --wait; quickstop 1 --wait; servo on 1;"
                   " profile read 1\n",
                   ExitStatus::kSuccess, "  Target Velocity   0\n",
                   "axis 1: target velocity 8000 set to 0 before enabling", ""}),
    [](const ::testing::TestParamInfo<MotionCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
