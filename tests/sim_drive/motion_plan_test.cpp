// The set-point generator on its own: exact phase timing, replanning from motion, and ramps.
#include "sim/model/six_axis_drive/motion_plan.h"

#include <gtest/gtest.h>

namespace zsim {
namespace {

// Leaves the plan itself at its end, so callers can go on advancing it. The step cap keeps a plan
// that does not finish from hanging the test.
MotionSample RunToEnd(MotionPlan& plan, double dt, int max_steps = 100000) {
  for (int i = 0; i < max_steps && !plan.Finished(); ++i) plan.Advance(dt);
  return plan.Current();
}

TEST(MotionPlan, TrapezoidLastsItsAnalyticTimeAndLandsOnTarget) {
  MotionPlan plan;
  // After the start state come the target, the speed, the acceleration and the deceleration.
  plan.MoveTo({0, 0, 0}, 10000, 5000, 20000, 40000);
  // 0.25 s up (625 counts), 0.125 s down (312.5 counts), 9062.5 counts at 5000/s.
  EXPECT_DOUBLE_EQ(plan.Duration(), 0.25 + 0.125 + 9062.5 / 5000);
  EXPECT_DOUBLE_EQ(plan.PeakSpeed(), 5000);
  const MotionSample end = RunToEnd(plan, 0.001);
  // The move lasts 2.1875 s, which is no whole number of 1 ms steps, so the last step runs past
  // the end. The plan must still land on the target exactly.
  EXPECT_EQ(end.position, 10000);
  EXPECT_EQ(end.velocity, 0);
}

TEST(MotionPlan, MovingAwayFromTheTargetStopsFirstThenComesBack) {
  MotionPlan plan;
  plan.MoveTo({100, -1000, 0}, 200, 1000, 10000, 10000);
  double lowest = 100;
  while (!plan.Finished()) lowest = std::min(lowest, plan.Advance(0.001).position);
  EXPECT_NEAR(lowest, 100 - 1000.0 * 1000 / (2 * 10000), 0.1);  // 50 counts to stop
  EXPECT_EQ(plan.Current().position, 200);
}

TEST(MotionPlan, TooFastToStopInTimeOvershootsAndReturns) {
  MotionPlan plan;
  plan.MoveTo({0, 2000, 0}, 10, 2000, 10000, 10000);  // needs 200 counts to stop
  double highest = 0;
  while (!plan.Finished()) highest = std::max(highest, plan.Advance(0.0005).position);
  EXPECT_NEAR(highest, 200, 1);
  EXPECT_EQ(plan.Current().position, 10);
}

TEST(MotionPlan, VelocityRampCrossesZeroWithTheDeceleration) {
  MotionPlan plan;
  plan.RampToVelocity({0, 300, 0}, -600, 1000, 3000);
  // From 300 to 0 at 3000 takes 0.1 s, and from 0 to -600 at 1000 takes 0.6 s.
  EXPECT_DOUBLE_EQ(plan.Duration(), 0.1 + 0.6);
  plan.Advance(0.1);
  EXPECT_NEAR(plan.Current().velocity, 0, 1e-9);
  RunToEnd(plan, 0.01);
  EXPECT_EQ(plan.Current().velocity, -600);
  const double at = plan.Current().position;
  // A finished ramp does not stand still: it holds its velocity, so one more second adds -600
  // counts.
  plan.Advance(1.0);  // cruising after the ramp
  EXPECT_NEAR(plan.Current().position, at - 600, 1e-6);
}

TEST(MotionPlan, ZeroSpeedMoveStopsInsteadOfDividingByZero) {
  MotionPlan plan;
  plan.MoveTo({0, 100, 0}, 1000, 0, 1000, 1000);
  const MotionSample end = RunToEnd(plan, 0.001);
  EXPECT_EQ(end.velocity, 0);
  // Braking from 100 at 1000 takes 100² / (2 * 1000) = 5 counts. The target of 1000 is given up,
  // yet the plan finishes.
  EXPECT_NEAR(end.position, 5, 1e-9);
}

}  // namespace
}  // namespace zsim
