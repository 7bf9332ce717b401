/*
 * Runs a fault reset as a polled state machine. Start enters the first wait, and each Step while
 * running reads the status word, then stays, moves on or ends through Finish. Both waits are timed
 * from their own start. Once Finish has set kDone, Step and RequestStop do nothing until the next
 * Start.
 */
#include "drive/fault_reset_procedure.h"

#include <cstdio>

#include "cia402/cia402.h"
#include "cia402/error_codes.h"
#include "drive/status_word_text.h"
#include "platform/winapi/clock.h"

namespace {

std::string Hex16(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof(text), "0x%04X", static_cast<unsigned>(value));
  return text;
}

std::string AxisName(int32_t axis) {
  return "axis " + std::to_string(axis);
}

std::string Titled(int32_t axis) {
  return "Fault Reset of " + AxisName(axis);
}

}  // namespace

// Also serves Step as the test of whether the axis is still in fault during the second wait.
bool FaultResetProcedure::TakesReset(uint16_t status) {
  const cia402::PowerState state = cia402::DecodePowerState(status);
  return state == cia402::PowerState::kFault || state == cia402::PowerState::kFaultReactionActive;
}

std::optional<std::string> FaultResetProcedure::RefusalFor(int32_t axis, uint16_t status) {
  if (TakesReset(status)) return std::nullopt;
  return AxisName(axis) + " is not in fault (" + PowerStateOfStatusWord(status) + ")";
}

void FaultResetProcedure::Start(int32_t axis) {
  axis_ = axis;
  outcome_ = Outcome{};
  phase_ = Phase::kWaitingForReactionEnd;
  phase_start_ = timeGetTime();
  Step();
}

void FaultResetProcedure::Step() {
  if (!Running()) return;
  uint16_t status = 0;
  int32_t error = 0;
  // The drive calls return 0 on failure and leave the reason in error.
  if (drive_.StGetMotFlag(axis_, &status, &error) == 0) {
    Finish(Ending::kStatusUnreadable, std::nullopt,
           Titled(axis_) +
               " failed: the status word could not be read (ec = " + std::to_string(error) + ")");
    return;
  }
  // Unsigned subtraction survives the wrap of the millisecond counter: from 0xFFFFFF00 to
  // 0x00000100 gives 0x200, 512 ms.
  const uint32_t elapsed = timeGetTime() - phase_start_;
  const cia402::PowerState state = cia402::DecodePowerState(status);
  if (phase_ == Phase::kWaitingForReactionEnd) {
    if (state == cia402::PowerState::kFaultReactionActive) {
      if (elapsed > kReactionBoundMillis) {
        Finish(Ending::kReactionDidNotEnd, status,
               Titled(axis_) + ": the fault reaction did not end within " +
                   std::to_string(kReactionBoundMillis / 1000) + " s");
      }
      return;
    }
    // The reaction is over here. An axis that left fault by itself meanwhile is refused too, with
    // nothing written.
    if (const auto refusal = RefusalFor(axis_, status)) {
      Finish(Ending::kNotInFault, status, *refusal);
      return;
    }
    // On false, ResetInFault has already called Finish.
    if (!ResetInFault(status)) return;
    phase_ = Phase::kWaitingToLeaveFault;
    // Restarts the timing, so the time spent on the reaction does not count against the second
    // bound. The nested Step reads a fresh status word and, being in the other phase, cannot
    // recurse again.
    phase_start_ = timeGetTime();
    Step();
    return;
  }
  if (!TakesReset(status)) {
    Finish(Ending::kReset, status,
           AxisName(axis_) + ": fault reset: " + DescribeStatusWord(status) + " (status word " +
               Hex16(status) + "). Servo ON enables it again.");
    return;
  }
  // Tested after the status, so an axis that has left fault counts as reset even when the bound
  // has passed.
  if (elapsed > leave_fault_bound_) FinishStillInFault(status, elapsed);
}

bool FaultResetProcedure::ResetInFault(uint16_t status_word) {
  int32_t error = 0;
  // The order matters: || stops at the first failure, so no reset edge is made unless the servo
  // was switched off, and error belongs to the call that failed.
  if (drive_.SetSvon(axis_, 0, &error) == 0 || drive_.FaultReset(axis_, &error) == 0) {
    Finish(Ending::kCommandFailed, status_word,
           Titled(axis_) + " failed: ec = " + std::to_string(error));
    return false;
  }
  return true;
}

void FaultResetProcedure::RequestStop() {
  if (!Running()) return;
  const char* during = phase_ == Phase::kWaitingForReactionEnd
                           ? " stopped while waiting for the fault reaction to end; nothing was "
                             "written"
                           : " stopped while waiting for the drive to leave fault; nothing more "
                             "was written";
  Finish(Ending::kStopped, std::nullopt, Titled(axis_) + during);
}

std::string FaultResetProcedure::Progress() const {
  switch (phase_) {
    case Phase::kIdle:
      return {};
    case Phase::kWaitingForReactionEnd:
      return Titled(axis_) + ": waiting for the fault reaction to end";
    case Phase::kWaitingToLeaveFault:
      return Titled(axis_) + ": waiting for the drive to leave fault";
    case Phase::kDone:
      return outcome_.text;
  }
  return {};
}

// Leaves error_code alone, since FinishStillInFault sets it before calling here; Start clears it
// with a new Outcome.
void FaultResetProcedure::Finish(Ending ending, std::optional<uint16_t> status_word,
                                 const std::string& text) {
  phase_ = Phase::kDone;
  outcome_.ending = ending;
  outcome_.reset = ending == Ending::kReset;
  outcome_.status_word = status_word;
  outcome_.text = text;
}

void FaultResetProcedure::FinishStillInFault(uint16_t status_word, uint32_t elapsed) {
  // The drive leaves fault only when its cause is gone; its error code says which cause.
  uint16_t code = 0;
  int32_t error = 0;
  std::string text = AxisName(axis_) + " is still in fault " + std::to_string(elapsed) +
                     " ms after the reset (status word " + Hex16(status_word) + ")";
  // If the error code cannot be read, the text merely lacks it; the ending stays kStillInFault.
  if (drive_.GetErrorCode(axis_, &code, &error) != 0) {
    outcome_.error_code = code;
    text += ": error code " + cia402::DescribeErrorCode(code);
  }
  Finish(Ending::kStillInFault, status_word, text + "; its cause is still there");
}
