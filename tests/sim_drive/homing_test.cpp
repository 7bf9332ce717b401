// Homing: each method ends at its switch edge with homing attained, the home position reads the
// home offset, and a search that meets a limit or an end stop it may not meet ends in a homing
// error.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "drive_fixture.h"

namespace zsim::testing {
namespace {

namespace obj = cia402::obj;
namespace sw = cia402::sw;
constexpr uint16_t kEnableCommand = cia402::cw::kEnableOperationCommand;
// How the tests read these bits while homing: none set is a search in progress, target reached
// alone is not started or interrupted, bit 12 is homing attained and bit 13 is a homing error.
constexpr uint16_t kHomingBits =
    sw::kTargetReached | sw::kOperationSpecific12 | sw::kOperationSpecific13;

struct HomingCase {
  // Becomes part of the test's name, where googletest takes only letters, digits and underscores;
  // hence "mminus1" for method -1.
  const char* name;
  int16_t method;
  // Text of a JSON object, pasted in as the settings of axis 1, so it must be complete with its
  // braces.
  const char* axis_options;  // axis 1's switches
  double edge;               // machine position of home
  int approach;              // direction of the last leg: +1, -1, 0 for none
};

class HomingMethod : public ::testing::TestWithParam<HomingCase> {};

// Sets the method and a nonzero home offset by SDO, starts the search with one pulse and compares
// where the axis came to rest with the edge in the table. The plain object indexes used here
// address axis 1.
TEST_P(HomingMethod, EndsAtTheSwitchEdgeWithHomingAttained) {
  const HomingCase& c = GetParam();
  DriveRig rig(nlohmann::json::parse(std::string(R"({"axes": {"1": )") + c.axis_options + "}}"));
  ASSERT_EQ(rig.Write<int16_t>(obj::kHomingMethod, 0, c.method), 0u);
  ASSERT_EQ(rig.Write<int32_t>(obj::kHomeOffset, 0, 1234), 0u);
  rig.Enable(1, cia402::mode::kHoming);
  EXPECT_EQ(rig.Status(1) & kHomingBits, sw::kTargetReached);  // not started
  rig.PulseNewSetPoint(1);
  // A search in progress shows none of the bits, so this ends on success and on error alike, and
  // the next check tells them apart. The pulse has already run four cycles, by which time the bit
  // seen before the start must have gone, or the wait would end too early.
  const int cycles = rig.StepUntil(
      [&] { return (rig.Status(1) & kHomingBits) != 0 && rig.VelocityActual(1) == 0; }, 20000);
  ASSERT_GT(cycles, 0) << c.name;
  EXPECT_EQ(rig.Status(1) & kHomingBits, sw::kTargetReached | sw::kOperationSpecific12) << c.name;

  // The edge reads the home offset; the axis stopped one deceleration distance past it.
  const double machine = rig.Axis(1).MachinePosition();
  // Signed distance. If method 17 stops at -49862, it is 138 past the edge at -50000, and the
  // position must read 1234 + 138 = 1372.
  const double past_edge = machine - c.edge;
  EXPECT_NEAR(rig.PositionActual(1), 1234 + past_edge, 1) << c.name;
  // 5000 counts/s down at 100000 counts/s²: 125 counts, plus the servo lag (2 ms, 10 counts) by
  // which the demand leads the switch, plus up to one cycle (5 counts) of detection.
  const double overshoot = past_edge * c.approach;
  // Multiplying by the approach makes both directions positive: method 18 stopping at 49862 gives
  // -138 * -1 = 138. An approach of 0 is for homing on the spot or against an end stop, where the
  // axis rests at home itself and nothing is overshot.
  if (c.approach == 0) {
    EXPECT_NEAR(past_edge, 0, 1e-6) << c.name;
  } else {
    // The bounds come to 134 and 141 counts, with one count of slack at either end.
    EXPECT_GE(overshoot, 125 + 10 - 1) << c.name;
    EXPECT_LE(overshoot, 125 + 10 + 5 + 1) << c.name;
  }
}

constexpr const char* kDefaults = "{}";

// The cases with default switches start at machine position 0, on a home switch reaching from
// -1000 to 1000. Method 24 takes the low edge while moving positive and method 28 the high edge
// while moving negative, so from there the axis must first leave the switch and come back. With
// the switch at -8000 to -5000, method 24 starts out the wrong way and has to turn at the positive
// limit.
INSTANTIATE_TEST_SUITE_P(
    Methods, HomingMethod,
    ::testing::Values(
        HomingCase{"m17_negative_limit", 17, kDefaults, -50000, +1},
        HomingCase{"m18_positive_limit", 18, kDefaults, 50000, -1},
        HomingCase{"m24_start_on_home_switch", 24, kDefaults, -1000, +1},
        HomingCase{"m24_home_switch_ahead", 24, R"({"home_switch": [5000, 8000]})", 5000, +1},
        HomingCase{"m24_reverses_at_positive_limit", 24, R"({"home_switch": [-8000, -5000]})",
                   -8000, +1},
        HomingCase{"m28_start_on_home_switch", 28, kDefaults, 1000, -1},
        HomingCase{"m28_reverses_at_negative_limit", 28, R"({"home_switch": [5000, 8000]})", 8000,
                   -1},
        HomingCase{"mminus1_here", -1, kDefaults, 0, 0},
        HomingCase{"mminus2_negative_end_stop", -2, kDefaults, -60000, 0},
        HomingCase{"mminus3_positive_end_stop", -3, kDefaults, 60000, 0},
        HomingCase{"mminus4_slow_home_switch", -4, R"({"home_switch": [2000, 3000]})", 2000, +1},
        HomingCase{"mminus4_start_on_home_switch", -4, kDefaults, -1000, +1}),
    [](const ::testing::TestParamInfo<HomingCase>& param_info) {
      return std::string(param_info.param.name);
    });

struct BlockedCase {
  const char* name;
  int16_t method;
  const char* axis_options;
};

class BlockedHoming : public ::testing::TestWithParam<BlockedCase> {};

// Waits for the error bit first and for target reached after it, since the axis may still be
// braking when the error appears.
TEST_P(BlockedHoming, EndsWithHomingError) {
  const BlockedCase& c = GetParam();
  DriveRig rig(nlohmann::json::parse(std::string(R"({"axes": {"1": )") + c.axis_options + "}}"));
  ASSERT_EQ(rig.Write<int16_t>(obj::kHomingMethod, 0, c.method), 0u);
  rig.Enable(1, cia402::mode::kHoming);
  rig.PulseNewSetPoint(1);
  const int cycles =
      rig.StepUntil([&] { return (rig.Status(1) & sw::kOperationSpecific13) != 0; }, 20000);
  ASSERT_GT(cycles, 0) << c.name;
  EXPECT_FALSE(rig.Status(1) & sw::kOperationSpecific12);
  // The result is not needed: if the wait runs out, the next check fails on the missing bit.
  rig.StepUntil([&] { return (rig.Status(1) & sw::kTargetReached) != 0; }, 1000);
  EXPECT_EQ(rig.Status(1) & kHomingBits, sw::kOperationSpecific13 | sw::kTargetReached);
  // A homing error is not a drive fault, so the axis keeps its power state.
  EXPECT_EQ(rig.State(1), cia402::PowerState::kOperationEnabled);
}

// None of these searches can find its edge. The last one uses the switch position from which
// method 24 recovers by reversing; method -4 must give up instead.
INSTANTIATE_TEST_SUITE_P(
    Methods, BlockedHoming,
    ::testing::Values(BlockedCase{"m17_without_negative_limit", 17, R"({"negative_limit": null})"},
                      BlockedCase{"m24_without_home_switch", 24, R"({"home_switch": null})"},
                      BlockedCase{"mminus4_home_switch_behind", -4,
                                  R"({"home_switch": [-8000, -5000]})"}),
    [](const ::testing::TestParamInfo<BlockedCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(Homing, WithTheDefaultsEachMethodCompletesWithinAFewSeconds) {
  for (int method : {17, 18, 24, 28, -1, -2, -3, -4}) {
    // A new rig for each method, so that no search starts from where the last one ended or with
    // its homing bits.
    DriveRig rig;
    ASSERT_EQ(rig.Write<int16_t>(obj::kHomingMethod, 0, static_cast<int16_t>(method)), 0u);
    rig.Enable(1, cia402::mode::kHoming);
    rig.PulseNewSetPoint(1);
    // The 5000 cycles are 5 s of drive time.
    const int cycles = rig.StepUntil(
        [&] {
          return (rig.Status(1) & kHomingBits) == (sw::kTargetReached | sw::kOperationSpecific12);
        },
        5000);
    EXPECT_GT(cycles, 0) << "method " << method;
  }
}

TEST(Homing, InProgressShowsNoHomingBitsAndHaltInterruptsIt) {
  DriveRig rig;
  rig.Enable(1, cia402::mode::kHoming);
  rig.PulseNewSetPoint(1);
  // With the pulse's four cycles this is about 0.1 s into the search, long before the limit switch
  // at -50000.
  rig.Step(100);
  EXPECT_EQ(rig.Status(1) & kHomingBits, 0);
  EXPECT_LT(rig.VelocityActual(1), 0);  // method 17 searches negative first
  // Enable operation stays in the word beside halt, so the axis stops under control rather than by
  // leaving operation enabled.
  rig.SetControlWord(1, cia402::cw::kEnableOperationCommand | cia402::cw::kHalt);
  rig.StepUntil([&] { return rig.VelocityActual(1) == 0; }, 1000);
  rig.Step(2);
  // Neither attained nor error: a halted search has no result.
  EXPECT_EQ(rig.Status(1) & kHomingBits, sw::kTargetReached);  // interrupted
}

TEST(Homing, SwitchesShowInDigitalInputs) {
  DriveRig rig;
  // Bit 2 is the home switch and bit 0, awaited below, the negative limit. This read comes before
  // any bus cycle, so the switches must already be worked out for the start position.
  EXPECT_EQ(rig.Read<uint32_t>(obj::kDigitalInputs, 0), 4u);  // on the home switch
  ASSERT_EQ(rig.Write<int16_t>(obj::kHomingMethod, 0, 17), 0u);
  rig.Enable(1, cia402::mode::kHoming);
  rig.PulseNewSetPoint(1);
  // Comparing the whole word also demands that the home switch has been left.
  rig.StepUntil([&] { return rig.Read<uint32_t>(obj::kDigitalInputs, 0) == 1u; }, 5000);
  EXPECT_LE(rig.Axis(1).MachinePosition(), -50000);
}

TEST(Homing, AZeroSpeedCapEndsInHomingErrorInsteadOfSearchingForEver) {
  DriveRig rig;
  // With a cap of 0 the search speed is 0, so the axis would never reach a switch.
  ASSERT_EQ(rig.Write<uint32_t>(obj::kMaxProfileVelocity, 0, 0), 0u);
  rig.Enable(1, cia402::mode::kHoming);
  rig.PulseNewSetPoint(1);
  EXPECT_GT(rig.StepUntil([&] { return (rig.Status(1) & sw::kOperationSpecific13) != 0; }, 100), 0);
  // Target reached comes together with the error here, as the axis never moved and has nothing to
  // brake.
  EXPECT_EQ(rig.Status(1) & kHomingBits, sw::kOperationSpecific13 | sw::kTargetReached);
}

TEST(Homing, HomeOffsetSignDecidesWhichWayTheOffsetCounts) {
  for (const int sign : {1, -1}) {
    // The sign is an option of the whole drive, not of one axis.
    DriveRig rig(nlohmann::json{{"home_offset_sign", sign}});
    ASSERT_EQ(rig.Write<int16_t>(obj::kHomingMethod, 0, -1), 0u);  // home is here
    ASSERT_EQ(rig.Write<int32_t>(obj::kHomeOffset, 0, 1234), 0u);
    rig.Enable(1, cia402::mode::kHoming);
    rig.PulseNewSetPoint(1);
    rig.Step(5);
    // Homing on the spot leaves no overshoot, so the reading is exact: 1234 with sign 1 and -1234
    // with sign -1.
    EXPECT_EQ(rig.PositionActual(1), sign * 1234) << "home_offset_sign " << sign;
  }
}

// The panel starts homing with a 5 ms pulse of bit 4. The panel's drive homes on; a standard drive
// takes the falling edge as an interruption, and homes only while bit 4 stays high.
TEST(Homing, BitFourIsAPulseOnThePanelsDriveAndALevelOnAStandardOne) {
  struct Case {
    const char* profile;
    bool hold_bit_four;
    uint16_t ends_with;
  };
  const uint16_t completed = sw::kTargetReached | sw::kOperationSpecific12;
  for (const Case c : {Case{"zs6", false, completed}, Case{"standard", false, sw::kTargetReached},
                       Case{"standard", true, completed}}) {
    DriveRig rig(nlohmann::json{{"profile", c.profile}});
    // The standard profile needs the steps one by one; the other profile takes the same route, so
    // the cases differ only in how bit 4 is driven.
    rig.EnableStepwise(1, cia402::mode::kHoming);
    if (c.hold_bit_four) {
      rig.SetControlWord(1, kEnableCommand | cia402::cw::kNewSetPoint);
    } else {
      rig.PulseNewSetPoint(1);
    }
    // Long enough for a whole search with the defaults, so target reached alone means interrupted,
    // not still under way.
    rig.Step(5000);
    EXPECT_EQ(rig.Status(1) & kHomingBits, c.ends_with) << c.profile << " " << c.hold_bit_four;
    EXPECT_EQ(rig.VelocityActual(1), 0);
  }
}

}  // namespace
}  // namespace zsim::testing
