// The drive's object dictionary, by CoE SDO. Each operation makes its transfers in a fixed order
// and stops at the first that fails, passing the SDK's code on unchanged; nothing is undone.
#include <cstring>
#include <initializer_list>

#include "cia402/object_table.h"
#include "drive/drive_internal.h"
#include "drive/six_axis_drive.h"
#include "sdk/ecat_sdk.h"

using drive_internal::AxisObject;
using drive_internal::kNetwork;
using drive_internal::Report;

namespace {

// One SDO transfer. A read stores size bytes at data, the caller's variable; a write sends the
// object's size of bytes of raw, the value already in the object's type.
struct Transfer {
  bool write;
  uint16_t index;
  uint8_t sub;
  int32_t size;
  void* data;
  uint64_t raw = 0;
};

// Objects whose entries count from 0 at the interface and from sub-index 1 in the drive.
uint8_t EntrySub(int32_t n) {
  return static_cast<uint8_t>(static_cast<uint32_t>(n) + 1u);
}

uint8_t Sub(int32_t sub) {
  return static_cast<uint8_t>(sub);
}

int32_t Call(uint16_t phys, const Transfer& t, int32_t* transfer_error) {
  if (t.write) {
    return ecSlv_WriteCoeSdo(kNetwork, phys, t.index, t.sub, 0, t.size, &t.raw, transfer_error);
  }
  return ecSlv_ReadCoeSdo(kNetwork, phys, t.index, t.sub, 0, t.size, t.data, transfer_error);
}

// The common sequence: clear the caller's code, refuse a drive that was not found before any SDK
// call, then transfer in order. The SDK writes its error word only on failure, so a word still 0
// after a transfer means success.
int32_t RunTransfers(bool found, uint16_t phys, std::initializer_list<Transfer> transfers,
                     int32_t* err) {
  Report(err, 0);
  if (!found) {
    Report(err, ErrDriveNotFound);
    return 0;
  }
  int32_t transfer_error = 0;
  for (const Transfer& t : transfers) {
    Call(phys, t, &transfer_error);
    if (transfer_error != 0) {
      Report(err, transfer_error);
      return 0;
    }
  }
  return 1;
}

// Writes 0 and then 1 to one object, both whatever the first write did; the error word is judged
// once, after the second.
template <const cia402::ObjectDescription& object>
int32_t WritePulse(uint16_t phys, uint8_t sub, int32_t* err) {
  using Value = cia402::ValueOf<object>;
  int32_t transfer_error = 0;
  Value data = 0;
  ecSlv_WriteCoeSdo(kNetwork, phys, object.index, sub, 0, sizeof(Value), &data, &transfer_error);
  data = 1;
  ecSlv_WriteCoeSdo(kNetwork, phys, object.index, sub, 0, sizeof(Value), &data, &transfer_error);
  if (transfer_error != 0) {
    Report(err, transfer_error);
    return 0;
  }
  return 1;
}

constexpr bool kRead = false;
constexpr bool kWrite = true;

// A read of index:sub, an entry of `object`, into the caller's variable, in the object's size from
// the table; the table's type has to fit in the variable.
template <const cia402::ObjectDescription& object, typename Destination>
Transfer Read(uint16_t index, uint8_t sub, Destination* destination) {
  using Value = cia402::ValueOf<object>;
  static_assert(sizeof(Value) <= sizeof(Destination),
                "the object's type from the table does not fit the caller's variable");
  return {kRead, index, sub, static_cast<int32_t>(sizeof(Value)), destination};
}

// A write of `value` to index:sub, an entry of `object`, in the object's type from the table: the
// value's low-order bytes of that type's size go out. The operations carry every value in 32
// signed bits, so an object wider than that could not be written whole. Whether the value lies
// within the object's range is its caller's to check (cia402/object_gate.h), before it calls.
template <const cia402::ObjectDescription& object>
Transfer Write(uint16_t index, uint8_t sub, int32_t value) {
  using Value = cia402::ValueOf<object>;
  static_assert(sizeof(Value) <= sizeof(int32_t),
                "the object's type from the table is wider than the operation's 32-bit value");
  const auto typed = static_cast<Value>(value);
  uint64_t raw = 0;
  std::memcpy(&raw, &typed, sizeof(Value));
  return {kWrite, index, sub, static_cast<int32_t>(sizeof(Value)), nullptr, raw};
}

// The axis's entry of a per-axis object.
template <const cia402::ObjectDescription& object, typename Destination>
Transfer ReadOfAxis(int32_t axis, Destination* destination) {
  return Read<object>(AxisObject(object.index, axis), object.sub, destination);
}
template <const cia402::ObjectDescription& object>
Transfer WriteOfAxis(int32_t axis, int32_t value) {
  return Write<object>(AxisObject(object.index, axis), object.sub, value);
}

// An entry of one of the drive's own objects, at the sub-index the caller gives.
template <const cia402::ObjectDescription& object, typename Destination>
Transfer ReadOfDrive(uint8_t sub, Destination* destination) {
  return Read<object>(object.index, sub, destination);
}
template <const cia402::ObjectDescription& object>
Transfer WriteOfDrive(uint8_t sub, int32_t value) {
  return Write<object>(object.index, sub, value);
}

namespace objects = cia402::objects;

}  // namespace

int32_t SixAxisDrive::SetSpeedEnv(int32_t axis, int32_t velocity, int32_t acceleration,
                                  int32_t deceleration, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {WriteOfAxis<objects::kProfileVelocity>(axis, velocity),
                       WriteOfAxis<objects::kProfileAcceleration>(axis, acceleration),
                       WriteOfAxis<objects::kProfileDeceleration>(axis, deceleration)},
                      err);
}

int32_t SixAxisDrive::GetSpeedEnv(int32_t axis, int32_t* velocity, int32_t* acceleration,
                                  int32_t* deceleration, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {ReadOfAxis<objects::kProfileVelocity>(axis, velocity),
                       ReadOfAxis<objects::kProfileAcceleration>(axis, acceleration),
                       ReadOfAxis<objects::kProfileDeceleration>(axis, deceleration)},
                      err);
}

int32_t SixAxisDrive::SetMaxSpeed(int32_t axis, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {WriteOfAxis<objects::kMaxProfileVelocity>(axis, value)}, err);
}

int32_t SixAxisDrive::GetMaxSpeed(int32_t axis, int32_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {ReadOfAxis<objects::kMaxProfileVelocity>(axis, value)},
                      err);
}

int32_t SixAxisDrive::GetTargetVelocity(int32_t axis, int32_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {ReadOfAxis<objects::kTargetVelocity>(axis, value)},
                      err);
}

// The drive keeps the homing method in 16 bits; -1 goes out as 0xFF 0xFF.
int32_t SixAxisDrive::SetHomeMode(int32_t axis, int32_t method, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {WriteOfAxis<objects::kHomingMethod>(axis, method)},
                      err);
}

int32_t SixAxisDrive::GetHomeMode(int32_t axis, int16_t* method, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {ReadOfAxis<objects::kHomingMethod>(axis, method)},
                      err);
}

int32_t SixAxisDrive::SetHomeSpeedEnv(int32_t axis, int32_t switch_speed, int32_t zero_speed,
                                      int32_t acceleration, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {WriteOfAxis<objects::kHomingSwitchSpeed>(axis, switch_speed),
                       WriteOfAxis<objects::kHomingZeroSpeed>(axis, zero_speed),
                       WriteOfAxis<objects::kHomingAcceleration>(axis, acceleration)},
                      err);
}

int32_t SixAxisDrive::GetHomeSpeedEnv(int32_t axis, int32_t* switch_speed, int32_t* zero_speed,
                                      int32_t* acceleration, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {ReadOfAxis<objects::kHomingSwitchSpeed>(axis, switch_speed),
                       ReadOfAxis<objects::kHomingZeroSpeed>(axis, zero_speed),
                       ReadOfAxis<objects::kHomingAcceleration>(axis, acceleration)},
                      err);
}

int32_t SixAxisDrive::StGetPosition(int32_t axis, int32_t feedback, int32_t* value,
                                    int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {feedback != 0 ? ReadOfAxis<objects::kPositionActual>(axis, value)
                                     : ReadOfAxis<objects::kPositionDemand>(axis, value)},
                      err);
}

int32_t SixAxisDrive::StGetCurSpeed(int32_t axis, int32_t feedback, int32_t* value,
                                    int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {feedback != 0 ? ReadOfAxis<objects::kVelocityActual>(axis, value)
                                     : ReadOfAxis<objects::kVelocityDemand>(axis, value)},
                      err);
}

int32_t SixAxisDrive::SetPolarity(int32_t axis, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {WriteOfAxis<objects::kPolarity>(axis, value)}, err);
}

int32_t SixAxisDrive::GetPolarity(int32_t axis, uint8_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {ReadOfAxis<objects::kPolarity>(axis, value)}, err);
}

int32_t SixAxisDrive::GetErrorCode(int32_t axis, uint16_t* code, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {ReadOfAxis<objects::kErrorCode>(axis, code)}, err);
}

int32_t SixAxisDrive::SetSoftLimit(int32_t axis, int32_t maximum, int32_t value,
                                   int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {maximum != 0 ? WriteOfAxis<objects::kSoftwareLimitMax>(axis, value)
                                    : WriteOfAxis<objects::kSoftwareLimitMin>(axis, value)},
                      err);
}

int32_t SixAxisDrive::GetSoftLimit(int32_t axis, int32_t maximum, int32_t* value,
                                   int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {maximum != 0 ? ReadOfAxis<objects::kSoftwareLimitMax>(axis, value)
                                    : ReadOfAxis<objects::kSoftwareLimitMin>(axis, value)},
                      err);
}

int32_t SixAxisDrive::GetObj2022(int32_t sub, uint8_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {ReadOfDrive<objects::kEnabledAxes>(Sub(sub), value)},
                      err);
}

int32_t SixAxisDrive::SetObj2010(int32_t sub, int32_t selector, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {selector != 0 ? WriteOfDrive<objects::kInputInversion>(Sub(sub), value)
                                     : WriteOfDrive<objects::kSafeOutputs>(Sub(sub), value)},
                      err);
}

int32_t SixAxisDrive::GetObj2010(int32_t sub, int32_t selector, uint16_t* value,
                                 int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {selector != 0 ? ReadOfDrive<objects::kInputInversion>(Sub(sub), value)
                                     : ReadOfDrive<objects::kSafeOutputs>(Sub(sub), value)},
                      err);
}

int32_t SixAxisDrive::SetObj2012(int32_t sub, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {WriteOfDrive<objects::kServoLag>(Sub(sub), value)},
                      err);
}

int32_t SixAxisDrive::GetObj2012(int32_t sub, uint16_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {ReadOfDrive<objects::kServoLag>(Sub(sub), value)},
                      err);
}

int32_t SixAxisDrive::SetObj2015(int32_t sub, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {WriteOfDrive<objects::kLoopback>(Sub(sub), value)},
                      err);
}

int32_t SixAxisDrive::GetObj2015(int32_t sub, uint8_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {ReadOfDrive<objects::kLoopback>(Sub(sub), value)},
                      err);
}

int32_t SixAxisDrive::SetObj200A(int32_t n, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {WriteOfDrive<objects::kPeakCurrentLimit>(EntrySub(n), value)}, err);
}

int32_t SixAxisDrive::GetObj200A(int32_t n, uint16_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {ReadOfDrive<objects::kPeakCurrentLimit>(EntrySub(n), value)}, err);
}

int32_t SixAxisDrive::SetObj200B(int32_t n, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {WriteOfDrive<objects::kBrakeReleaseDelay>(EntrySub(n), value)}, err);
}

int32_t SixAxisDrive::GetObj200B(int32_t n, uint8_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {ReadOfDrive<objects::kBrakeReleaseDelay>(EntrySub(n), value)}, err);
}

int32_t SixAxisDrive::GetObj2030(int32_t n, int32_t selector, int32_t* value, int32_t* err) const {
  if (selector != 0) {
    return RunTransfers(Found(), Address16(),
                        {ReadOfDrive<objects::kMotorCurrent>(EntrySub(n), value)}, err);
  }
  return RunTransfers(Found(), Address16(),
                      {ReadOfDrive<objects::kAxisFollowingError>(EntrySub(n), value)}, err);
}

int32_t SixAxisDrive::PulseObj2032(int32_t n, int32_t selector, int32_t* err) const {
  Report(err, 0);
  if (!Found()) {
    Report(err, ErrDriveNotFound);
    return 0;
  }
  // A nonzero selector names no object: no transfer, result 0, the code left at 0.
  if (selector != 0) return 0;
  return WritePulse<objects::kAxisFaultReset>(Address16(), EntrySub(n), err);
}

int32_t SixAxisDrive::GetSwVersion(char* buffer, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {{kRead, objects::kSoftwareVersion.index, objects::kSoftwareVersion.sub,
                        objects::kSoftwareVersion.Size(), buffer}},
                      err);
}

int32_t SixAxisDrive::PulseObj20F0(int32_t* err) const {
  Report(err, 0);
  if (!Found()) {
    Report(err, ErrDriveNotFound);
    return 0;
  }
  return WritePulse<objects::kRestoreDefaults>(Address16(), objects::kRestoreDefaults.sub, err);
}
