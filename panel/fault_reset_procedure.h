// The operator's Fault Reset of a drive axis, as steps that a window's timer drives, so that the
// panel's loop (its refresh, its other windows) keeps running while the drive takes its time:
//   1. wait until a running fault reaction has ended (the drive takes the reset in fault only);
//   2. switch the servo off (the six-axis drive walks from switch on disabled to operation enabled
//      on the enable command, so it would start again by itself the moment the fault is gone);
//   3. a rising edge of control-word bit 7 (SixAxisDrive::FaultReset);
//   4. wait until the status word has left fault.
// Each wait is bounded by 3 s on the program's clock. The outcome says what happened in words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "drive/six_axis_drive.h"

class FaultResetProcedure {
 public:
  static constexpr uint32_t kBoundMillis = 3000;

  enum class Phase : uint8_t { kIdle, kWaitingForReactionEnd, kWaitingToLeaveFault, kDone };

  struct Outcome {
    bool reset = false;
    std::optional<uint16_t> status_word;
    std::optional<uint16_t> error_code;  // read when the axis stayed in fault
    std::string text;
  };

  explicit FaultResetProcedure(const SixAxisDrive& drive) : drive_(drive) {}

  // Starts the reset of drive axis 1-6 (abandoning one under way) and takes its first step.
  void Start(int32_t axis);
  // One step; its owner calls it on every tick of its timer until Running() is false.
  void Step();

  bool Running() const {
    return phase_ == Phase::kWaitingForReactionEnd || phase_ == Phase::kWaitingToLeaveFault;
  }
  Phase CurrentPhase() const { return phase_; }
  int32_t Axis() const { return axis_; }
  // What the window shows meanwhile: "Fault Reset of axis 1: waiting ...", then the outcome.
  std::string Progress() const;
  const Outcome& Result() const { return outcome_; }

 private:
  void Finish(bool reset, std::optional<uint16_t> status_word, const std::string& text);
  void FinishStillInFault(uint16_t status_word, uint32_t elapsed);

  const SixAxisDrive& drive_;
  Phase phase_ = Phase::kIdle;
  int32_t axis_ = 0;
  uint32_t phase_start_ = 0;
  Outcome outcome_;
};
