/*
 * Turns a motion request into a short list of constant-acceleration phases, then computes position
 * and velocity from the time spent in the present phase. A plan begins with Start, which empties
 * the list, and Append adds the phases in the order they are travelled. AdvanceThroughPhases uses
 * them up as time passes and carries time left over from one phase into the next. Accelerations
 * and decelerations are divisors here, so they must be greater than zero.
 */
#include "sim/model/six_axis_drive/motion_plan.h"

#include <algorithm>
#include <cmath>

namespace zsim {
namespace {

// Time below which a phase counts as ended; it absorbs the rounding of summed cycle times.
constexpr double kTimeEpsilon = 1e-9;

double Sign(double x) {
  return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}

MotionSample AfterPhase(const MotionSample& start, double t, double acceleration) {
  return {start.position + start.velocity * t + 0.5 * acceleration * t * t,
          start.velocity + acceleration * t, acceleration};
}

}  // namespace

void MotionPlan::Start(const MotionSample& from) {
  phase_count_ = 0;
  phase_ = 0;
  phase_time_ = 0;
  plan_start_ = {from.position, from.velocity, 0};
  phase_start_ = plan_start_;
  current_ = plan_start_;
  ends_at_target_ = false;
  final_velocity_ = from.velocity;
}

void MotionPlan::Append(double duration, double acceleration) {
  // Legs of no length are dropped here, so callers may append them without a check.
  if (duration <= kTimeEpsilon || phase_count_ >= kMaxPhases) return;
  phases_[phase_count_++] = {duration, acceleration};
  if (phase_count_ == 1) current_.acceleration = acceleration;
}

void MotionPlan::Hold(double position) {
  Start({position, 0, 0});
}

void MotionPlan::RampToVelocity(MotionSample from, double target, double accel, double decel) {
  Start(from);
  const double v = from.velocity;
  // From 100 to -50 with accel 100 and decel 200, this brakes for 0.5 s and then speeds up
  // backwards for 0.5 s. A target of 0 also comes here, and its second leg has no length.
  if (v != 0 && Sign(v) != Sign(target)) {
    Append(std::abs(v) / decel, -Sign(v) * decel);
    Append(std::abs(target) / accel, Sign(target) * accel);
  } else if (std::abs(target) > std::abs(v)) {
    Append((std::abs(target) - std::abs(v)) / accel, Sign(target) * accel);
  } else {
    Append((std::abs(v) - std::abs(target)) / decel, -Sign(v) * decel);
  }
  final_velocity_ = target;
  // With no phase to run through, the velocity would otherwise keep a tiny difference from the
  // target.
  if (phase_count_ == 0) current_.velocity = target;
}

void MotionPlan::Stop(MotionSample from, double decel) {
  RampToVelocity(from, 0, decel, decel);
}

void MotionPlan::MoveTo(MotionSample from, double target, double speed, double accel,
                        double decel) {
  if (speed <= 0) {
    Stop(from, decel);
    return;
  }
  Start(from);
  const double v = from.velocity;
  const double distance = std::abs(target - from.position);
  const double direction = target >= from.position ? 1.0 : -1.0;
  const double toward = v * direction;  // speed toward the target, negative when moving away
  // Stopping takes v * v / (2 * decel). The small tolerance keeps rounding from turning an exact
  // stop at the target into an overshoot and a return.
  if (toward < 0 || toward * toward / (2 * decel) > distance + 1e-9) {
    // Stop first, then come back from rest.
    const double t = std::abs(v) / decel;
    Append(t, -Sign(v) * decel);
    // The axis covers v * t / 2 while stopping, with the sign of v. The stop and the three phases
    // from rest fill all four places in the list.
    AppendMoveFromRest(from.position + v * t / 2, target, speed, accel, decel);
  } else if (toward > speed) {
    const double slow_down = (toward * toward - speed * speed) / (2 * decel);
    const double stop = speed * speed / (2 * decel);
    Append((toward - speed) / decel, -direction * decel);
    Append(std::max(0.0, distance - slow_down - stop) / speed, 0);
    Append(speed / decel, -direction * decel);
  } else {
    // The peak at which speeding up and braking together use the whole distance. From rest, with
    // distance 100 and both rates 100, it is 100, with 50 travelled in each leg. A speed of 50
    // caps the peak instead, the legs take 12.5 each, and the remaining 75 is cruised in 1.5 s.
    const double reachable =
        std::sqrt((2 * accel * decel * distance + decel * toward * toward) / (accel + decel));
    const double peak = std::min(speed, reachable);
    const double speed_up = (peak * peak - toward * toward) / (2 * accel);
    const double stop = peak * peak / (2 * decel);
    Append((peak - toward) / accel, direction * accel);
    // The peak is zero when the axis already rests at the target, and dividing by it must be
    // avoided.
    if (peak > 0) Append(std::max(0.0, distance - speed_up - stop) / peak, 0);
    Append(peak / decel, -direction * decel);
  }
  ends_at_target_ = true;
  target_ = target;
  final_velocity_ = 0;
  if (phase_count_ == 0) current_ = {target, 0, 0};
}

void MotionPlan::AppendMoveFromRest(double position, double target, double speed, double accel,
                                    double decel) {
  const double distance = std::abs(target - position);
  const double direction = target >= position ? 1.0 : -1.0;
  const double reachable = std::sqrt(2 * accel * decel * distance / (accel + decel));
  const double peak = std::min(speed, reachable);
  if (peak <= 0) return;
  const double speed_up = peak * peak / (2 * accel);
  const double stop = peak * peak / (2 * decel);
  Append(peak / accel, direction * accel);
  Append(std::max(0.0, distance - speed_up - stop) / peak, 0);
  Append(peak / decel, -direction * decel);
}

const MotionSample& MotionPlan::AdvanceThroughPhases(double dt) {
  double remaining = dt;
  // One step may end several phases. With a phase of 1.5 ms and steps of 1 ms, the second step
  // ends it and spends the remaining 0.5 ms in the next.
  while (phase_ < phase_count_ &&
         phase_time_ + remaining >= phases_[phase_].duration - kTimeEpsilon) {
    const Phase& phase = phases_[phase_];
    remaining = std::max(0.0, remaining - (phase.duration - phase_time_));
    phase_start_ = AfterPhase(phase_start_, phase.duration, phase.acceleration);
    phase_time_ = 0;
    ++phase_;
    if (phase_ == phase_count_) {
      // Land exactly where the profile says, free of the rounding of the phases.
      phase_start_.velocity = final_velocity_;
      if (ends_at_target_) phase_start_.position = target_;
    }
  }
  if (phase_ < phase_count_) {
    phase_time_ += remaining;
    current_ = AfterPhase(phase_start_, phase_time_, phases_[phase_].acceleration);
  } else {
    phase_start_.position += phase_start_.velocity * remaining;
    phase_start_.acceleration = 0;
    current_ = phase_start_;
  }
  return current_;
}

double MotionPlan::Duration() const {
  double total = 0;
  for (int i = 0; i < phase_count_; ++i) total += phases_[i].duration;
  return total;
}

double MotionPlan::PeakSpeed() const {
  double speed = std::abs(plan_start_.velocity);
  double v = plan_start_.velocity;
  // Velocity is linear within a phase, so the highest speed lies at the start or at the end of a
  // phase.
  for (int i = 0; i < phase_count_; ++i) {
    v += phases_[i].acceleration * phases_[i].duration;
    speed = std::max(speed, std::abs(v));
  }
  return speed;
}

}  // namespace zsim
