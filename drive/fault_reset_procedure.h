// The operator's Fault Reset of a drive axis, as steps that its owner's loop drives (a window's
// timer, the command-line tool's poll), so that the owner keeps running while the drive takes its
// time. It acts only on an axis whose status word shows Fault or Fault reaction active; on any
// other axis it writes nothing and says why.
//   1. wait until a running fault reaction has ended (the drive takes the reset in fault only);
//      if it has not within 3 s, end there, the control word untouched;
//   2. switch the servo off (the six-axis drive walks from switch on disabled to operation enabled
//      on the enable command, so it would start again by itself the moment the fault is gone);
//   3. a rising edge of control-word bit 7 (SixAxisDrive::FaultReset);
//   4. wait until the status word has left fault (3 s unless the owner gives another bound).
// A stop request during a wait ends the procedure and nothing more is written. Every outcome has
// one text, which both programs show as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "drive/six_axis_drive.h"

class FaultResetProcedure {
 public:
  static constexpr uint32_t kReactionBoundMillis = 3000;
  static constexpr uint32_t kLeaveFaultBoundMillis = 3000;

  enum class Phase : uint8_t { kIdle, kWaitingForReactionEnd, kWaitingToLeaveFault, kDone };

  enum class Ending : uint8_t {
    kNone,               // not ended yet
    kReset,              // the axis left fault
    kNotInFault,         // refused: nothing written
    kReactionDidNotEnd,  // nothing written
    kStillInFault,       // the edge was made; the cause is still there
    kStatusUnreadable,
    kCommandFailed,
    kStopped,  // a stop request during a wait
  };

  struct Outcome {
    Ending ending = Ending::kNone;
    bool reset = false;
    std::optional<uint16_t> status_word;
    std::optional<uint16_t> error_code;  // read when the axis stayed in fault
    std::string text;
  };

  explicit FaultResetProcedure(const SixAxisDrive& drive,
                               uint32_t leave_fault_bound_millis = kLeaveFaultBoundMillis)
      : drive_(drive), leave_fault_bound_(leave_fault_bound_millis) {}

  // Whether drive axis `axis` showing `status` takes a Fault Reset.
  static bool TakesReset(uint16_t status);
  // Why an axis showing `status` does not take one: "axis 3 is not in fault (Operation enabled)";
  // none when it does.
  static std::optional<std::string> RefusalFor(int32_t axis, uint16_t status);

  // Starts the reset of drive axis 1-6 (abandoning one under way) and takes its first step; an
  // axis not in fault ends it at once, nothing written.
  void Start(int32_t axis);
  // One step; its owner calls it on every tick until Running() is false.
  void Step();
  // A stop request: a procedure that is waiting ends, and writes nothing more.
  void RequestStop();

  bool Running() const {
    return phase_ == Phase::kWaitingForReactionEnd || phase_ == Phase::kWaitingToLeaveFault;
  }
  Phase CurrentPhase() const { return phase_; }
  int32_t Axis() const { return axis_; }
  // What is shown meanwhile: "Fault Reset of axis 1: waiting ...", then the outcome.
  std::string Progress() const;
  const Outcome& Result() const { return outcome_; }

 private:
  void Finish(Ending ending, std::optional<uint16_t> status_word, const std::string& text);
  void FinishStillInFault(uint16_t status_word, uint32_t elapsed);
  // Servo off and the edge of bit 7; false when the drive layer refused (the outcome says so).
  bool ResetInFault(uint16_t status_word);

  const SixAxisDrive& drive_;
  uint32_t leave_fault_bound_;
  Phase phase_ = Phase::kIdle;
  int32_t axis_ = 0;
  uint32_t phase_start_ = 0;
  Outcome outcome_;
};
