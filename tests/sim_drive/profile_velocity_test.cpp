// Profile velocity: ramps with the profile acceleration and deceleration, reversal through zero,
// the velocity-reached and speed-zero bits, and the cap of the maximum profile velocity.
#include <cmath>

#include <gtest/gtest.h>

#include "drive_fixture.h"

namespace zsim::testing {
namespace {

namespace obj = cia402::obj;
namespace sw = cia402::sw;

int32_t DemandVelocity(DriveRig& rig) {
  return rig.Read<int32_t>(obj::kVelocityDemand, 0);
}

TEST(ProfileVelocity, RampsUpWithAccelerationAndDownWithDeceleration) {
  DriveRig rig(nlohmann::json::parse(R"({"servo_lag_ms": 0})"));
  ASSERT_EQ(rig.Write<uint32_t>(obj::kProfileAcceleration, 0, 100000), 0u);
  ASSERT_EQ(rig.Write<uint32_t>(obj::kProfileDeceleration, 0, 250000), 0u);
  rig.Enable(1, cia402::mode::kProfileVelocity);
  EXPECT_TRUE(rig.Status(1) & sw::kOperationSpecific12);  // speed zero
  rig.SetTargetVelocity(1, 5000);
  rig.Step();  // arrives
  rig.Step(25);
  EXPECT_EQ(DemandVelocity(rig), 2500);  // 100000 counts/s² for 25 ms
  EXPECT_FALSE(rig.Status(1) & sw::kTargetReached);
  EXPECT_FALSE(rig.Status(1) & sw::kOperationSpecific12);
  rig.Step(25);
  EXPECT_EQ(DemandVelocity(rig), 5000);
  EXPECT_TRUE(rig.Status(1) & sw::kTargetReached);

  rig.SetTargetVelocity(1, 0);
  rig.Step();
  rig.Step(10);
  EXPECT_EQ(DemandVelocity(rig), 2500);  // 250000 counts/s² for 10 ms
  rig.Step(10);
  EXPECT_EQ(DemandVelocity(rig), 0);
  rig.Step();  // the actual velocity is measured over the last cycle
  EXPECT_TRUE(rig.Status(1) & sw::kOperationSpecific12);
  EXPECT_TRUE(rig.Status(1) & sw::kTargetReached);
}

TEST(ProfileVelocity, ReversalPassesThroughZero) {
  DriveRig rig(nlohmann::json::parse(R"({"servo_lag_ms": 0})"));
  rig.Enable(1, cia402::mode::kProfileVelocity);
  rig.SetTargetVelocity(1, 4000);
  rig.Step(100);
  ASSERT_EQ(DemandVelocity(rig), 4000);
  rig.SetTargetVelocity(1, -4000);
  rig.Step();
  std::vector<int32_t> seen;
  for (int i = 0; i < 80; ++i) {
    rig.Step();
    seen.push_back(DemandVelocity(rig));
  }
  // Down at the deceleration (40 ms to zero), up at the acceleration (40 ms to -4000).
  EXPECT_EQ(seen[19], 2000);
  EXPECT_EQ(seen[39], 0);
  EXPECT_EQ(seen[59], -2000);
  EXPECT_EQ(seen[79], -4000);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i], seen[i - 1]);
}

TEST(ProfileVelocity, TargetAboveMaxProfileVelocityIsCappedWithInternalLimit) {
  DriveRig rig(nlohmann::json::parse(R"({"servo_lag_ms": 0})"));
  ASSERT_EQ(rig.Write<uint32_t>(obj::kMaxProfileVelocity, 0, 3000), 0u);
  rig.Enable(1, cia402::mode::kProfileVelocity);
  rig.SetTargetVelocity(1, -9000);
  rig.Step(100);
  EXPECT_EQ(rig.VelocityActual(1), -3000);
  EXPECT_TRUE(rig.Status(1) & sw::kInternalLimit);
  EXPECT_TRUE(rig.Status(1) & sw::kTargetReached);
}

TEST(ProfileVelocity, RunsOnTheTargetWrittenBeforeTheModeChange) {
  // The program writes the target velocity, then switches the mode and waits for the display.
  DriveRig rig;
  rig.Enable(1, cia402::mode::kProfilePosition);
  rig.SetTargetVelocity(1, 1000);
  rig.SetMode(1, cia402::mode::kProfileVelocity);
  rig.Step(300);
  EXPECT_EQ(rig.ModeDisplay(1), cia402::mode::kProfileVelocity);
  EXPECT_EQ(rig.VelocityActual(1), 1000);
  const int32_t before = rig.PositionActual(1);
  rig.Step(1000);
  EXPECT_NEAR(rig.PositionActual(1) - before, 1000, 1);
}

}  // namespace
}  // namespace zsim::testing
