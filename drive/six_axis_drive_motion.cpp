// The CiA 402 command sequences. Each writes a fixed sequence into the axis's output record and
// returns; none waits for the drive to acknowledge, reach a target or change its power state. The
// only waits are for the mode of operation, which the drive must show before a set-point means
// anything in that mode, and, in the fault reset, for the drive to take the edge.
#include "cia402/object_table.h"
#include "drive/drive_internal.h"
#include "drive/six_axis_drive.h"
#include "platform/winapi/clock.h"
#include "sdk/ecat_sdk.h"

using drive_internal::AxisIndexOf;
using drive_internal::kNetwork;
using drive_internal::Report;

namespace {

// Each level of a pulsed control-word bit is held this long, so that the SDK carries it to the
// drive in at least one cycle.
constexpr DWORD kPulseLevelMillis = 5;
constexpr DWORD kModePollMillis = 1;
// How long the fault-reset bit is held high at most while the drive does not leave fault: many
// cycles of the slowest bus (100 ms), short enough for the caller's thread.
constexpr DWORD kFaultResetHoldMillis = 500;

// Halt: slow down on the profile deceleration and stay in operation enabled.
constexpr cia402::ValueOf<cia402::objects::kHaltOptionCode> kHaltOnSlowDownRamp = 1;
// Quick stop: slow down on the quick-stop ramp, then switch on disabled.
constexpr cia402::ValueOf<cia402::objects::kQuickStopOptionCode> kQuickStopOnQuickStopRamp = 2;

// Sets the axis's option code (halt, quick stop) unless it already holds the wanted one, in the
// object's type from the table. Neither transfer is judged: a failed read leaves the preset 0,
// which leads to the write, and the stop that follows must happen whatever the object dictionary
// said.
template <const cia402::ObjectDescription& object>
void EnsureOptionCode(uint16_t phys, int32_t axis, cia402::ValueOf<object> wanted) {
  using Value = cia402::ValueOf<object>;
  const uint16_t index = drive_internal::AxisObject(object.index, axis);
  Value value = 0;
  int32_t transfer_error = 0;
  ecSlv_ReadCoeSdo(kNetwork, phys, index, object.sub, 0, sizeof(Value), &value, &transfer_error);
  if (value != wanted) {
    ecSlv_WriteCoeSdo(kNetwork, phys, index, object.sub, 0, sizeof(Value), &wanted,
                      &transfer_error);
  }
}

void PulseSetPoint(const AxisOutputImage& out) {
  if ((out.ControlWord() & cia402::cw::kNewSetPoint) != 0) {
    out.ClearControlBits(cia402::cw::kNewSetPoint);
    Sleep(kPulseLevelMillis);
  }
  out.SetControlBits(cia402::cw::kNewSetPoint);
  Sleep(kPulseLevelMillis);
  out.ClearControlBits(cia402::cw::kNewSetPoint);
  Sleep(kPulseLevelMillis);
}

}  // namespace

int32_t IsTimeOut(uint32_t start, uint32_t limit) {
  // Unsigned subtraction bridges the wrap of the millisecond counter.
  const uint32_t elapsed = static_cast<uint32_t>(timeGetTime() - start);
  return elapsed > limit ? 1 : 0;
}

std::optional<AxisOutputImage> SixAxisDrive::CommandRecord(int32_t axis, int32_t* err) const {
  auto out = GetAxisOutputImage(AxisIndexOf(axis));
  if (!out) Report(err, ErrOutImage);
  return out;
}

std::optional<AxisOutputImage> SixAxisDrive::ServoRecord(int32_t axis, int32_t* err) const {
  // The servo commands alone clear the code first and tell a missing drive from a missing record.
  Report(err, 0);
  if (!Found()) {
    Report(err, ErrDriveNotFound);
    return std::nullopt;
  }
  return CommandRecord(axis, err);
}

bool SixAxisDrive::ChangeMode(int32_t index, const AxisOutputImage& out, int8_t mode,
                              int32_t* err) const {
  // Without an input record the mode can be neither seen nor awaited, so it is not written.
  const auto in = GetAxisInputImage(index);
  const uint32_t start = timeGetTime();
  while (in && in->ModeOfOperationDisplay() != mode) {
    out.SetModeOfOperation(mode);
    Sleep(kModePollMillis);
    if (IsTimeOut(start, kModeTimeoutMillis)) {
      Report(err, ErrModeTimeout);
      return false;
    }
  }
  return true;
}

int32_t SixAxisDrive::StartPositionMove(int32_t axis, int32_t target, bool relative,
                                        int32_t* err) const {
  const int32_t index = AxisIndexOf(axis);
  const auto out = CommandRecord(axis, err);
  if (!out) return 0;
  if (!ChangeMode(index, *out, cia402::mode::kProfilePosition, err)) return 0;
  out->SetTargetPosition(target);
  if (relative) {
    out->SetControlBits(cia402::cw::kRelative);
  } else {
    out->ClearControlBits(cia402::cw::kRelative);
  }
  PulseSetPoint(*out);
  return 1;
}

int32_t SixAxisDrive::SetSvon(int32_t axis, int32_t on, int32_t* err) const {
  const auto out = ServoRecord(axis, err);
  if (!out) return 0;
  // One command, no walk through the power states: the drive takes enable operation from switch
  // on disabled by itself.
  const uint16_t command =
      on != 0 ? cia402::cw::kEnableOperationCommand : cia402::cw::kDisableOperationCommand;
  const auto others = static_cast<uint16_t>(out->ControlWord() & ~cia402::cw::kStateCommandMask);
  out->SetControlWord(static_cast<uint16_t>(others | command));
  return 1;
}

int32_t SixAxisDrive::GetSvon(int32_t axis, int32_t* err) const {
  const auto out = ServoRecord(axis, err);
  if (!out) return 0;
  // What was last commanded, not the drive's state.
  return (out->ControlWord() & cia402::cw::kEnableOperation) != 0 ? 1 : 0;
}

int32_t SixAxisDrive::MoveStart(int32_t axis, int32_t distance, int32_t* err) const {
  return StartPositionMove(axis, distance, true, err);
}

int32_t SixAxisDrive::MoveToStart(int32_t axis, int32_t position, int32_t* err) const {
  return StartPositionMove(axis, position, false, err);
}

int32_t SixAxisDrive::VMoveStart(int32_t axis, int32_t* err) const {
  // The drive runs at whatever target velocity SetTargetVelocity last wrote.
  const int32_t index = AxisIndexOf(axis);
  const auto out = CommandRecord(axis, err);
  if (!out) return 0;
  return ChangeMode(index, *out, cia402::mode::kProfileVelocity, err) ? 1 : 0;
}

int32_t SixAxisDrive::HomeMoveStart(int32_t axis, int32_t* err) const {
  // Method, speeds and acceleration were written beforehand by SDO; bit 4 starts homing.
  const int32_t index = AxisIndexOf(axis);
  const auto out = CommandRecord(axis, err);
  if (!out) return 0;
  if (!ChangeMode(index, *out, cia402::mode::kHoming, err)) return 0;
  PulseSetPoint(*out);
  return 1;
}

int32_t SixAxisDrive::Stop(int32_t axis, int32_t* err) const {
  const auto out = CommandRecord(axis, err);
  if (!out) return 0;
  out->SetTargetVelocity(0);
  EnsureOptionCode<cia402::objects::kHaltOptionCode>(Address16(), axis, kHaltOnSlowDownRamp);
  out->SetControlBits(cia402::cw::kHalt);
  Sleep(kPulseLevelMillis);
  out->ClearControlBits(cia402::cw::kHalt);
  return 1;
}

int32_t SixAxisDrive::EmgStop(int32_t axis, int32_t* err) const {
  const auto out = CommandRecord(axis, err);
  if (!out) return 0;
  EnsureOptionCode<cia402::objects::kQuickStopOptionCode>(Address16(), axis,
                                                          kQuickStopOnQuickStopRamp);
  // Bit 2 ends at 0, which is the quick-stop command itself; the set level before it only makes
  // sure the drive sees a change.
  out->SetControlBits(cia402::cw::kQuickStop);
  Sleep(kPulseLevelMillis);
  out->ClearControlBits(cia402::cw::kQuickStop);
  return 1;
}

int32_t SixAxisDrive::FaultReset(int32_t axis, int32_t* err) const {
  const auto out = CommandRecord(axis, err);
  if (!out) return 0;
  // The drive acts on the edge alone, so a bit left high by an earlier reset is dropped first;
  // the low level at the end lets the next reset make its edge at once.
  if ((out->ControlWord() & cia402::cw::kFaultReset) != 0) {
    out->ClearControlBits(cia402::cw::kFaultReset);
    Sleep(kPulseLevelMillis);
  }
  // The high level stays until the drive shows that it took the edge (it left fault), or for a
  // bound: a fixed pause alone is lost on a bus whose cycle is longer than the pause, or whose
  // thread the system holds back for longer, and the drive then never sees the edge.
  out->SetControlBits(cia402::cw::kFaultReset);
  Sleep(kPulseLevelMillis);
  const DWORD held_since = timeGetTime();
  for (;;) {
    uint16_t status = 0;
    int32_t ignored = 0;
    if (StGetMotFlag(axis, &status, &ignored) != 0) {
      const cia402::PowerState state = cia402::DecodePowerState(status);
      if (state != cia402::PowerState::kFault &&
          state != cia402::PowerState::kFaultReactionActive) {
        break;
      }
    }
    if (timeGetTime() - held_since >= kFaultResetHoldMillis) break;
    Sleep(kModePollMillis);
  }
  out->ClearControlBits(cia402::cw::kFaultReset);
  Sleep(kPulseLevelMillis);
  return 1;
}

int32_t SixAxisDrive::SetTargetVelocity(int32_t axis, int32_t velocity, int32_t* err) const {
  const auto out = CommandRecord(axis, err);
  if (!out) return 0;
  out->SetTargetVelocity(velocity);
  return 1;
}
