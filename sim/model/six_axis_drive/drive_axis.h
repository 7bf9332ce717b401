// One axis of the simulated six-axis drive: the CiA 402 power state machine, the modes profile
// position, profile velocity and homing, halt and quick stop with their option codes, and a servo
// that follows the demand with a first-order lag. Positions and velocities are counts and
// counts/s. Internally the axis moves in machine coordinates, where its switches and end stops
// sit; polarity and the home position map them to the values the master sees.
#pragma once

#include <cstdint>
#include <limits>

#include "cia402/cia402.h"
#include "sim/model/six_axis_drive/axis_homing.h"
#include "sim/model/six_axis_drive/motion_plan.h"

namespace zsim {

// The axis's parameters, as the object dictionary reads and writes them.
struct AxisParameters {
  int16_t abort_connection_option = 1;   // 0x6007: what losing Op does (standard profile)
  int16_t quick_stop_option = 2;         // 0x605A
  int16_t shutdown_option = 0;           // 0x605B (standard profile)
  int16_t disable_operation_option = 1;  // 0x605C (standard profile)
  int16_t halt_option = 1;               // 0x605D
  int16_t fault_reaction_option = 2;     // 0x605E (standard profile)
  uint32_t following_window = 100000;    // 0x6065; 0xFFFFFFFF switches the check off
  uint16_t following_timeout_ms = 0;     // 0x6066: how long the error may stay past the window
  uint32_t position_window = 10;         // 0x6067
  uint16_t velocity_window = 100;        // 0x606D
  uint16_t velocity_threshold = 10;      // 0x606F
  int32_t home_offset = 0;               // 0x607C
  int32_t software_limit_min = std::numeric_limits<int32_t>::min();  // 0x607D:1
  int32_t software_limit_max = std::numeric_limits<int32_t>::max();  // 0x607D:2
  uint8_t polarity = 0;                        // 0x607E: bit 7 positions, bit 6 velocities
  uint32_t max_profile_velocity = 1000000;     // 0x607F
  uint32_t profile_velocity = 10000;           // 0x6081
  uint32_t profile_acceleration = 100000;      // 0x6083
  uint32_t profile_deceleration = 100000;      // 0x6084
  uint32_t quick_stop_deceleration = 1000000;  // 0x6085
  int16_t homing_method = 17;                  // 0x6098
  uint32_t homing_switch_speed = 20000;        // 0x6099:1
  uint32_t homing_zero_speed = 5000;           // 0x6099:2
  uint32_t homing_acceleration = 100000;       // 0x609A
  uint16_t peak_current_limit = 3000;          // 0x200A: 0.1 % of rated current
  uint8_t brake_release_ms = 0;                // 0x200B
};

// Where the axis's switches and end stops sit, in machine coordinates. A switch that is absent
// never becomes active.
struct AxisSwitches {
  bool has_negative_limit = true;
  double negative_limit = -50000;  // active at or below
  bool has_positive_limit = true;
  double positive_limit = 50000;  // active at or above
  bool has_home_switch = true;
  double home_switch_low = -1000;  // active from low to high
  double home_switch_high = 1000;
  double end_stop_negative = -60000;  // the axis cannot move past these
  double end_stop_positive = 60000;
};

// How the drive reads the commands where drives differ. kZs6 is the six-axis drive the panel was
// written for: 0x000F enables from switch on disabled, homing and halt take short pulses, losing
// Op stops at once and disables, and shutdown, disable operation and faults stop the demand in one
// cycle (faults on the 0x6085 ramp). kStandard follows CiA 402 in each of these points.
enum class DriveProfile : uint8_t { kZs6, kStandard };

struct AxisSetup {
  DriveProfile profile = DriveProfile::kZs6;
  AxisSwitches switches;
  bool strict_enable = false;  // 0x000F does not walk out of switch on disabled
  bool stuck = false;          // never takes a new mode of operation
  // Halt in profile position: false ends the running move (the program's Stop pulses halt for a
  // few milliseconds and expects the axis to stay stopped); true resumes it on release.
  bool halt_resumes_move = false;
  double position_noise = 0;  // amplitude in counts added to the position actual value
  int home_offset_sign = 1;   // home position reads +0x607C (1) or -0x607C (-1)
  uint32_t noise_seed = 1;
};

// One axis's record of the output image and of the input image.
struct AxisCommand {
  uint16_t control_word = 0;
  int32_t target_position = 0;
  int32_t target_velocity = 0;
  int8_t mode = 0;
};
struct AxisFeedback {
  uint16_t status_word = 0;
  int32_t position_actual = 0;
  int32_t velocity_actual = 0;
  int8_t mode_display = 0;
};

enum class HomingStatus : uint8_t { kIdle, kInProgress, kAttainedMoving, kCompleted, kError };

// CoE error codes (0x603F) the axis raises itself.
inline constexpr uint16_t kFollowingErrorCode = 0x8611;
inline constexpr uint16_t kCommunicationErrorCode = 0x8100;  // Op lost, 0x6007 = 1

// The time base of one bus cycle, worked out once for all axes.
struct CycleTiming {
  CycleTiming(double cycle_seconds, double lag_seconds)
      : dt(cycle_seconds),
        per_dt(1.0 / cycle_seconds),
        follow(lag_seconds > 0 ? cycle_seconds / (lag_seconds + cycle_seconds) : 1.0) {}
  double dt;      // seconds
  double per_dt;  // 1 / dt
  double follow;  // share of the following error the servo makes up in one cycle
};

class DriveAxis {
 public:
  DriveAxis(const AxisSetup& setup, const AxisParameters& parameters);

  // One bus cycle. The command is acted on when valid (it arrived while the slave was in Op);
  // otherwise an enabled axis stops at once and falls to switch on disabled.
  void Step(const AxisCommand& command, bool command_valid, const CycleTiming& timing);

  // Raises a fault with the error code, as a drive does when it detects one.
  void RaiseFault(uint16_t code);
  // Sets the warning bit 7 with the code in 0x603F; the axis goes on. A fault-reset edge clears it.
  void RaiseWarning(uint16_t code);
  // Acts like the fault-reset edge of the control word. True when the axis was in fault.
  bool ResetFault();

  const AxisFeedback& Feedback() const { return feedback_; }
  AxisParameters& Parameters() { return parameters_; }
  const AxisParameters& Parameters() const { return parameters_; }
  const AxisCommand& LastCommand() const { return command_; }

  cia402::PowerState State() const { return power_; }
  uint16_t StatusWord() const { return feedback_.status_word; }
  uint16_t ErrorCode() const { return error_code_; }
  int8_t ModeDisplay() const { return mode_; }
  HomingStatus Homing() const { return homing_.status; }
  int32_t PositionDemand() const;
  int32_t PositionActual() const { return feedback_.position_actual; }
  int32_t VelocityDemand() const;
  int32_t VelocityActual() const { return feedback_.velocity_actual; }
  int32_t FollowingError() const;
  double DemandAcceleration() const { return plan_.Current().acceleration; }
  // 0x60FD: bit 0 negative limit switch, bit 1 positive limit switch, bit 2 home switch.
  uint32_t DigitalInputs() const;
  // Machine-coordinate state, for tests and the trace.
  double MachinePosition() const { return actual_position_; }
  double MachineDemand() const { return plan_.Current().position; }

 private:
  enum class HomingPhase : uint8_t { kSearching, kStopping, kFinalStop };

  // Profile position: the running move, the one buffered behind it and the handshake.
  struct ProfilePositionState {
    bool move_active = false;
    bool buffer_full = false;
    bool set_point_acknowledged = false;
    bool position_limited = false;  // the last set-point was clamped to the software limits
    bool ended_by_halt = false;     // a halt ended the move; the axis rests where it stopped
    int32_t last_target = 0;        // what a relative set-point counts from
    int32_t active_target = 0;
    int32_t buffered_target = 0;

    // Cancel set-point: the running move, the buffered one and the acknowledgement are gone.
    void CancelSetPoints() { move_active = buffer_full = set_point_acknowledged = false; }
    // The move and the buffered one end; the axis comes to rest at the target.
    void EndMoveAt(int32_t target) {
      move_active = buffer_full = false;
      last_target = active_target = target;
    }
    // A fresh start of the mode with the axis resting at the target.
    void Reset(int32_t target) {
      CancelSetPoints();
      position_limited = false;
      last_target = active_target = target;
    }
  };

  // Profile velocity: the ramp planned last, so that an unchanged command plans nothing new.
  struct ProfileVelocityState {
    bool planned = false;
    bool limited = false;  // the target velocity was clamped to 0x607F
    double goal = 0;
    double accel = 0;
    double decel = 0;

    void Reset() { planned = limited = false; }
  };

  struct HomingState {
    HomingStatus status = HomingStatus::kIdle;
    HomingPhase phase = HomingPhase::kSearching;
    HomingProgram program;
    int leg = 0;
    int next_leg = 0;
    bool level = false;  // the awaited switch's level in the last cycle

    // A search in progress is abandoned; true when there was one.
    bool Abort() {
      if (status != HomingStatus::kInProgress) return false;
      status = HomingStatus::kIdle;
      return true;
    }
    // The power stage is off: a search in progress is abandoned, a home found but still braking
    // counts as completed.
    void EndAtPowerOff() {
      if (status == HomingStatus::kAttainedMoving) {
        status = HomingStatus::kCompleted;
      } else {
        Abort();
      }
    }
  };

  // The cycle (drive_axis.cpp).
  void ApplyCommand(const AxisCommand& command);
  double HaltDeceleration() const;

  // The power state machine (drive_axis_power.cpp).
  void ApplyPowerCommand(cia402::Command command);
  void LoseMaster();
  void EnterOperationEnabled(bool continue_motion = false);
  void LeaveOperation(cia402::PowerState to);
  // Shutdown and disable operation: ramps down first when the option code says so.
  void LeaveOperationByOption(cia402::PowerState to, int16_t option);
  void EnterQuickStop();
  void AutomaticTransitions();

  // The modes of operation and homing (drive_axis_modes.cpp).
  void ChangeMode(int8_t mode);
  void OperateProfilePosition(const AxisCommand& command, bool new_set_point, bool halt);
  void StartMove(int32_t user_target);
  void OperateProfileVelocity(const AxisCommand& command, bool halt);
  void OperateHoming(bool start, bool start_level, bool halt);
  void InterruptHoming();
  void StartHoming();
  void BeginLeg(int leg);
  void FailHoming();
  void SetHomeAt(double machine_position);
  void FollowHoming();

  // The servo and its limits (drive_axis_servo.cpp).
  void Move(const CycleTiming& timing);
  void StopAtLimits();
  void StopAtOnce();
  // Where the demand comes to rest when it brakes now with decel (machine coordinates).
  double StopPosition(double decel) const;
  // Inline: the status word asks every cycle.
  bool SwitchActive(HomingSwitch which) const {
    const AxisSwitches& s = setup_.switches;
    const double x = actual_position_;
    switch (which) {
      case HomingSwitch::kNegativeLimit:
        return s.has_negative_limit && x <= s.negative_limit;
      case HomingSwitch::kPositiveLimit:
        return s.has_positive_limit && x >= s.positive_limit;
      case HomingSwitch::kHomeSwitch:
        return s.has_home_switch && x >= s.home_switch_low && x <= s.home_switch_high;
      case HomingSwitch::kEndStop:
        return blocked_negative_ || blocked_positive_;
    }
    return false;
  }
  bool LimitSwitchActive() const {
    return SwitchActive(HomingSwitch::kNegativeLimit) || SwitchActive(HomingSwitch::kPositiveLimit);
  }

  // The status word and the input record (drive_axis_status.cpp).
  uint16_t ComputeStatusWord() const;
  void UpdateFeedback();
  double NextNoise();

  bool IsStandard() const { return setup_.profile == DriveProfile::kStandard; }
  double PositionSign() const { return (parameters_.polarity & 0x80) ? -1.0 : 1.0; }
  double VelocitySign() const { return (parameters_.polarity & 0x40) ? -1.0 : 1.0; }
  double ToUser(double machine_position) const {
    return PositionSign() * (machine_position - origin_);
  }
  double ToMachine(double user_position) const { return origin_ + PositionSign() * user_position; }

  AxisSetup setup_;
  AxisParameters parameters_;
  AxisCommand command_;
  AxisFeedback feedback_;

  cia402::PowerState power_ = cia402::PowerState::kNotReadyToSwitchOn;
  uint16_t previous_control_word_ = 0;
  uint16_t error_code_ = 0;
  int8_t mode_ = 0;
  double brake_elapsed_ = 0;
  double dt_ = 0.001;

  MotionPlan plan_;
  double actual_position_ = 0;
  double actual_velocity_ = 0;
  double origin_ = 0;  // machine position of user position 0
  bool blocked_negative_ = false;
  bool blocked_positive_ = false;
  bool halted_ = false;
  // Shutdown or disable operation ramping down: the state to enter at standstill.
  bool leaving_ = false;
  cia402::PowerState leaving_to_ = cia402::PowerState::kSwitchOnDisabled;
  bool at_limit_ = false;            // a limit switch or software limit stopped the motion
  double following_error_time_ = 0;  // seconds the error has stayed past the window
  bool self_tested_ = false;
  bool warning_ = false;

  ProfilePositionState profile_position_;
  ProfileVelocityState profile_velocity_;
  HomingState homing_;

  uint64_t noise_state_ = 1;
};

}  // namespace zsim
