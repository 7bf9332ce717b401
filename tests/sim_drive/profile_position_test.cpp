// Profile position: moves against the analytic trapezoid and triangle, the set-point handshake,
// relative targets, software limits and polarity.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "drive_fixture.h"

namespace zsim::testing {
namespace {

namespace obj = cia402::obj;
namespace sw = cia402::sw;
constexpr uint16_t kEnable = cia402::cw::kEnableOperationCommand;

// One move from rest at position zero. Positions are in counts, velocities in counts/s and ramps
// in counts/s². The name labels failures and also becomes part of the test's name, so it has to
// stay unique after its punctuation is replaced.
struct MoveCase {
  const char* name;
  int32_t target;
  uint32_t velocity;
  uint32_t acceleration;
  uint32_t deceleration;
  uint32_t max_velocity;
};

class ProfilePositionMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ProfilePositionMove, FollowsTheAnalyticProfile) {
  const MoveCase& c = GetParam();
  // Without servo lag the actual position equals the demand, so the exact comparison after the
  // move holds.
  DriveRig rig(nlohmann::json::parse(R"({"servo_lag_ms": 0})"));
  ASSERT_EQ(rig.Write<uint32_t>(obj::kProfileVelocity, 0, c.velocity), 0u);
  ASSERT_EQ(rig.Write<uint32_t>(obj::kProfileAcceleration, 0, c.acceleration), 0u);
  ASSERT_EQ(rig.Write<uint32_t>(obj::kProfileDeceleration, 0, c.deceleration), 0u);
  ASSERT_EQ(rig.Write<uint32_t>(obj::kMaxProfileVelocity, 0, c.max_velocity), 0u);
  rig.Enable(1, cia402::mode::kProfilePosition);

  // Analytic profile from rest to rest.
  const double s = std::abs(c.target);
  const double a = c.acceleration;
  const double d = c.deceleration;
  const double v = std::min(c.velocity, c.max_velocity);
  // Without a cruise the two ramps cover the whole distance, s = p²/2a + p²/2d, and this is that
  // equation solved for p. For the 600 count move it gives about 7746 counts/s, below the 10000
  // asked for, so the profile is a triangle. For 20000 counts it gives about 44721, so the
  // velocity limit decides and there is a cruise.
  const double triangle_peak = std::sqrt(2 * a * d * s / (a + d));
  const double peak = std::min(v, triangle_peak);
  // Both ramp times plus the rest of the distance at peak speed. The trapezoid case gives 0.1 +
  // 0.1 + (20000 - 500 - 500) / 10000 = 2.1 s, or 2100 cycles of 1 ms. In a triangle the last term
  // is zero.
  const double duration =
      peak / a + peak / d + (s - peak * peak / (2 * a) - peak * peak / (2 * d)) / peak;

  rig.SetTargetPosition(1, c.target);
  rig.SetControlWord(1, kEnable | cia402::cw::kNewSetPoint);
  rig.Step();  // the set-point arrives; the move starts with the next cycle
  double highest = 0;
  int cycles = 0;  // until the demand is at rest on the target
  // The bound only keeps a move that never settles from hanging the test. Running into it fails
  // the upper limit on the cycles below.
  while (cycles < 100000) {
    rig.Step();
    ++cycles;
    const int32_t v_demand = rig.Read<int32_t>(obj::kVelocityDemand, 0);
    highest = std::max(highest, std::abs(static_cast<double>(v_demand)));
    // Both conditions are needed: the velocity demand is also zero before the move gets going, and
    // the position alone does not show that the axis has come to rest.
    if (v_demand == 0 && rig.Read<int32_t>(obj::kPositionDemand, 0) == c.target) break;
  }
  // The move ends in the cycle that covers the end of the profile.
  EXPECT_GE(cycles, duration * 1000 - 1e-6) << c.name;
  EXPECT_LT(cycles, duration * 1000 + 1) << c.name;
  // The demand is sampled once a cycle, and at 100000 counts/s² it changes by 100 counts/s between
  // samples, so the tip of a triangle can fall between two of them.
  EXPECT_NEAR(highest, peak, 0.01 * peak) << c.name;
  rig.Step(2);
  EXPECT_EQ(rig.PositionActual(1), c.target);
  EXPECT_TRUE(rig.Status(1) & sw::kTargetReached);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfilePositionMove,
    ::testing::Values(MoveCase{"trapezoid", 20000, 10000, 100000, 100000, 1000000},
                      MoveCase{"asymmetric ramps, negative", -15000, 8000, 50000, 200000, 1000000},
                      MoveCase{"triangle", 600, 10000, 100000, 100000, 1000000},
                      MoveCase{"capped by max profile velocity", 20000, 10000, 100000, 100000,
                               4000}),
    [](const ::testing::TestParamInfo<MoveCase>& param_info) {
      std::string name = param_info.param.name;
      // GoogleTest refuses spaces and punctuation in parameter names. The cast matters because
      // isalnum is undefined for negative char values.
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// Walks through the handshake: raising bit 4 sets the acknowledge bit and clears target reached,
// and lowering it clears the acknowledge while the move runs on. The final position has a
// tolerance because the default servo lag lets the actual trail the demand.
TEST(ProfilePosition, SetPointIsAcknowledgedWhileBitFourIsHigh) {
  DriveRig rig;
  rig.Enable(1, cia402::mode::kProfilePosition);
  EXPECT_TRUE(rig.Status(1) & sw::kTargetReached);
  rig.SetTargetPosition(1, 1000);
  rig.SetControlWord(1, kEnable | cia402::cw::kNewSetPoint);
  rig.Step(2);
  EXPECT_TRUE(rig.Status(1) & sw::kOperationSpecific12);
  EXPECT_FALSE(rig.Status(1) & sw::kTargetReached);
  rig.SetControlWord(1, kEnable);
  rig.Step(2);
  EXPECT_FALSE(rig.Status(1) & sw::kOperationSpecific12);
  EXPECT_GE(rig.StepUntil([&] { return (rig.Status(1) & sw::kTargetReached) != 0; }, 2000), 0);
  EXPECT_NEAR(rig.PositionActual(1), 1000, 10);
}

TEST(ProfilePosition, RelativeTargetAddsToTheLastTarget) {
  DriveRig rig;
  rig.Enable(1, cia402::mode::kProfilePosition);
  rig.SetTargetPosition(1, 3000);
  rig.PulseNewSetPoint(1);
  rig.StepUntil([&] { return (rig.Status(1) & sw::kTargetReached) != 0; }, 5000);
  rig.SetTargetPosition(1, 500);
  rig.PulseNewSetPoint(1, cia402::cw::kRelative);
  rig.StepUntil([&] { return (rig.Status(1) & sw::kTargetReached) != 0; }, 5000);
  // Lets the lagging actual position settle, so that it can be compared exactly. The sum 3000 +
  // 500 is built on the previous target.
  rig.Step(20);
  EXPECT_EQ(rig.Read<int32_t>(obj::kPositionDemand, 0), 3500);
  EXPECT_EQ(rig.PositionActual(1), 3500);
}

TEST(ProfilePosition, SetPointIsBufferedAndAThirdIgnoredWhileAcknowledged) {
  DriveRig rig;
  rig.Enable(1, cia402::mode::kProfilePosition);
  rig.SetTargetPosition(1, 20000);
  rig.PulseNewSetPoint(1);
  rig.Step(100);
  rig.SetTargetPosition(1, 5000);
  rig.PulseNewSetPoint(1);  // buffered behind the running move
  EXPECT_TRUE(rig.Status(1) & sw::kOperationSpecific12);
  rig.SetTargetPosition(1, -3000);
  rig.PulseNewSetPoint(1);  // the buffer is full: ignored
  int32_t furthest = 0;
  // The wait ends at the first target-reached bit, and the axis is then near 5000. The bit must
  // therefore stay low when the first move ends at 20000 and the buffered one takes over.
  rig.StepUntil(
      [&] {
        furthest = std::max(furthest, rig.Read<int32_t>(obj::kPositionDemand, 0));
        return (rig.Status(1) & sw::kTargetReached) != 0;
      },
      20000);
  EXPECT_EQ(furthest, 20000);  // the first move ran to its end
  EXPECT_NEAR(rig.PositionActual(1), 5000, 10);
  EXPECT_FALSE(rig.Status(1) & sw::kOperationSpecific12);
}

TEST(ProfilePosition, ChangeImmediatelyReplacesTheRunningMove) {
  DriveRig rig;
  rig.Enable(1, cia402::mode::kProfilePosition);
  rig.SetTargetPosition(1, 20000);
  rig.PulseNewSetPoint(1);
  // After a ramp of 100 ms over 500 counts and about 100 ms at 10 counts per cycle, the axis is
  // near 1500, already past the new target of 1000.
  rig.Step(200);
  const int32_t at_change = rig.Read<int32_t>(obj::kPositionDemand, 0);
  rig.SetTargetPosition(1, 1000);  // behind the axis: it must stop and come back
  rig.PulseNewSetPoint(1, cia402::cw::kChangeSetImmediately);
  int32_t furthest = at_change;
  rig.StepUntil(
      [&] {
        furthest = std::max(furthest, rig.Read<int32_t>(obj::kPositionDemand, 0));
        return (rig.Status(1) & sw::kTargetReached) != 0;
      },
      20000);
  // Moving at 10000/s with 100000/s² the axis needs 500 counts to stop before it turns back.
  EXPECT_LE(furthest, at_change + 10000 * 4 / 1000 + 501);
  EXPECT_NEAR(rig.PositionActual(1), 1000, 10);
}

// Sub-index 1 is the lower limit and 2 the upper. The limit bit belongs to the set-point in force:
// 9000 is cut to 2500 and raises it, and the next target of 0 lies inside the range and clears it.
TEST(ProfilePosition, SoftwareLimitClampsTheTargetAndSetsInternalLimit) {
  DriveRig rig;
  ASSERT_EQ(rig.Write<int32_t>(obj::kSoftwarePositionLimit, 1, -2000), 0u);
  ASSERT_EQ(rig.Write<int32_t>(obj::kSoftwarePositionLimit, 2, 2500), 0u);
  rig.Enable(1, cia402::mode::kProfilePosition);
  rig.SetTargetPosition(1, 9000);
  rig.PulseNewSetPoint(1);
  EXPECT_TRUE(rig.Status(1) & sw::kInternalLimit);
  rig.StepUntil([&] { return (rig.Status(1) & sw::kTargetReached) != 0; }, 5000);
  EXPECT_EQ(rig.Read<int32_t>(obj::kPositionDemand, 0), 2500);
  rig.SetTargetPosition(1, 0);
  rig.PulseNewSetPoint(1);
  EXPECT_FALSE(rig.Status(1) & sw::kInternalLimit);
}

TEST(ProfilePosition, PolarityInvertsPositionsAndVelocities) {
  DriveRig rig(nlohmann::json::parse(R"({"servo_lag_ms": 0})"));
  // Sets both polarity bits, 7 for position and 6 for velocity. The master then sees a positive
  // move to 4000 while the machine goes to -4000.
  ASSERT_EQ(rig.Write<uint8_t>(obj::kPolarity, 0, 0xC0), 0u);
  rig.Enable(1, cia402::mode::kProfilePosition);
  rig.SetTargetPosition(1, 4000);
  rig.PulseNewSetPoint(1);
  rig.Step(100);
  EXPECT_GT(rig.VelocityActual(1), 0);
  EXPECT_LT(rig.Axis(1).MachinePosition(), 0);  // the motor turns the other way
  rig.StepUntil([&] { return (rig.Status(1) & sw::kTargetReached) != 0; }, 5000);
  EXPECT_EQ(rig.PositionActual(1), 4000);
  EXPECT_DOUBLE_EQ(rig.Axis(1).MachinePosition(), -4000);
}

TEST(ProfilePosition, ActualFollowsDemandWithTheServoLag) {
  DriveRig rig(nlohmann::json::parse(R"({"servo_lag_ms": 2})"));
  rig.Enable(1, cia402::mode::kProfilePosition);
  rig.SetTargetPosition(1, 20000);
  rig.PulseNewSetPoint(1);
  rig.Step(1000);  // cruising at 10000 counts/s
  // The whole move takes 2.1 s, so the axis is still at constant speed here and the lag is steady:
  // 10000 counts/s for 2 ms is 20 counts.
  const int32_t lag = rig.Read<int32_t>(obj::kPositionDemand, 0) - rig.PositionActual(1);
  EXPECT_NEAR(lag, 10000 * 0.002, 2);
  EXPECT_EQ(rig.Read<int32_t>(0x2030, 1), lag);
  EXPECT_EQ(rig.VelocityActual(1), 10000);
}

TEST(ServoModel, LagFollowsObject2012) {
  DriveRig rig;
  ASSERT_EQ(rig.Write<uint16_t>(0x2012, 0, 0), 0u);  // no lag at all
  rig.Enable(1, cia402::mode::kProfileVelocity);
  rig.SetTargetVelocity(1, 5000);
  rig.Step(300);
  EXPECT_EQ(rig.Read<int32_t>(obj::kPositionDemand, 0), rig.PositionActual(1));
  // The object counts in steps of 10 µs. The change acts on the running axis, and at 5000 counts/s
  // a lag of 10 ms is 50 counts.
  ASSERT_EQ(rig.Write<uint16_t>(0x2012, 0, 1000), 0u);  // 10 ms
  rig.Step(300);
  EXPECT_NEAR(rig.Read<int32_t>(obj::kPositionDemand, 0) - rig.PositionActual(1), 50, 1);
}

// The axis is never commanded, so whatever differs from zero is noise. Each run builds a new rig,
// and equal sequences show that the noise does not depend on earlier runs. The count guards
// against passing with no noise at all.
TEST(ServoModel, NoiseIsBoundedAndTheSameEveryRun) {
  const auto run = [] {
    DriveRig rig(nlohmann::json::parse(R"({"position_noise": 3})"));
    std::vector<int32_t> positions;
    for (int i = 0; i < 200; ++i) {
      rig.Step();
      positions.push_back(rig.PositionActual(1));
    }
    return positions;
  };
  const std::vector<int32_t> first = run();
  EXPECT_EQ(first, run());
  EXPECT_NE(std::count(first.begin(), first.end(), 0), 200);
  for (int32_t p : first) EXPECT_LE(std::abs(p), 3);
}

}  // namespace
}  // namespace zsim::testing
