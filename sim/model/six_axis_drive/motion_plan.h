// The set-point generator of one axis: a motion made of up to four phases of constant
// acceleration, evaluated in closed form, so that a move lasts exactly as long as its profile says
// whatever the cycle time. After the last phase the velocity stays at its final value.
#pragma once

#include <cstdint>

namespace zsim {

struct MotionSample {
  double position = 0;
  double velocity = 0;
  double acceleration = 0;
};

class MotionPlan {
 public:
  // At rest at the position.
  void Hold(double position);

  // From the present state to the target velocity: |v| rises with accel and falls with decel; a
  // change of sign passes through zero.
  void RampToVelocity(MotionSample from, double target, double accel, double decel);

  // From the present state to rest at the target: trapezoid, or triangle when the distance is too
  // short to reach the speed; an axis that moves away from the target, or too fast to stop in
  // time, first stops with decel. speed <= 0 stops the axis where it is.
  void MoveTo(MotionSample from, double target, double speed, double accel, double decel);

  // Down to rest with decel. The starting state is taken by value, so a plan may start from its
  // own Current().
  void Stop(MotionSample from, double decel);

  // Advances by dt seconds and returns the new state.
  const MotionSample& Advance(double dt) {
    if (phase_ < phase_count_) return AdvanceThroughPhases(dt);
    // Past the last phase (at rest or cruising): the common case of every cycle, kept inline.
    current_.position += current_.velocity * dt;
    current_.acceleration = 0;
    return current_;
  }

  const MotionSample& Current() const { return current_; }
  bool Finished() const { return phase_ >= phase_count_; }
  // True when finished and at rest.
  bool AtRest() const { return Finished() && current_.velocity == 0; }
  // Total time of the phases from the start of the plan.
  double Duration() const;
  // The highest |velocity| the plan reaches.
  double PeakSpeed() const;

 private:
  static constexpr int kMaxPhases = 4;
  struct Phase {
    double duration;
    double acceleration;
  };

  const MotionSample& AdvanceThroughPhases(double dt);
  void Start(const MotionSample& from);
  void Append(double duration, double acceleration);
  void AppendMoveFromRest(double position, double target, double speed, double accel, double decel);

  Phase phases_[kMaxPhases] = {};
  int phase_count_ = 0;
  int phase_ = 0;
  double phase_time_ = 0;  // time spent in the present phase
  MotionSample phase_start_;
  MotionSample plan_start_;
  MotionSample current_;
  bool ends_at_target_ = false;
  double target_ = 0;          // exact end position when ends_at_target_
  double final_velocity_ = 0;  // exact velocity after the last phase
};

}  // namespace zsim
