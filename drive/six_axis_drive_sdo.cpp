// The drive's object dictionary, by CoE SDO. Each operation makes its transfers in a fixed order
// and stops at the first that fails, passing the SDK's code on unchanged; nothing is undone.
#include <initializer_list>

#include "cia402/object_table.h"
#include "drive/drive_internal.h"
#include "drive/six_axis_drive.h"
#include "sdk/ecat_sdk.h"

using drive_internal::AxisObject;
using drive_internal::kNetwork;
using drive_internal::Report;

namespace {

// One SDO transfer. A read stores size bytes at data; a write sends size bytes from data, which for
// a value the caller passed is a local copy, so the low-order bytes go out (little-endian host).
struct Transfer {
  bool write;
  uint16_t index;
  uint8_t sub;
  int32_t size;
  void* data;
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
    return ecSlv_WriteCoeSdo(kNetwork, phys, t.index, t.sub, 0, t.size, t.data, transfer_error);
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
// once, after the second. T has the object's size.
template <typename T>
int32_t WritePulse(uint16_t phys, uint16_t index, uint8_t sub, int32_t* err) {
  int32_t transfer_error = 0;
  T data = 0;
  ecSlv_WriteCoeSdo(kNetwork, phys, index, sub, 0, sizeof(T), &data, &transfer_error);
  data = 1;
  ecSlv_WriteCoeSdo(kNetwork, phys, index, sub, 0, sizeof(T), &data, &transfer_error);
  if (transfer_error != 0) {
    Report(err, transfer_error);
    return 0;
  }
  return 1;
}

constexpr bool kRead = false;
constexpr bool kWrite = true;

// A transfer of the axis's entry of a per-axis object, at the sub-index and in the size the object
// table gives it.
Transfer OfAxis(bool write, const cia402::ObjectDescription& object, int32_t axis, void* data) {
  return {write, AxisObject(object.index, axis), object.sub, object.Size(), data};
}

// A transfer of one of the drive's own objects at the sub-index the caller gives, in its size.
Transfer OfDrive(bool write, const cia402::ObjectDescription& object, uint8_t sub, void* data) {
  return {write, object.index, sub, object.Size(), data};
}

namespace objects = cia402::objects;

}  // namespace

int32_t SixAxisDrive::SetSpeedEnv(int32_t axis, int32_t velocity, int32_t acceleration,
                                  int32_t deceleration, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {OfAxis(kWrite, objects::kProfileVelocity, axis, &velocity),
                       OfAxis(kWrite, objects::kProfileAcceleration, axis, &acceleration),
                       OfAxis(kWrite, objects::kProfileDeceleration, axis, &deceleration)},
                      err);
}

int32_t SixAxisDrive::GetSpeedEnv(int32_t axis, int32_t* velocity, int32_t* acceleration,
                                  int32_t* deceleration, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {OfAxis(kRead, objects::kProfileVelocity, axis, velocity),
                       OfAxis(kRead, objects::kProfileAcceleration, axis, acceleration),
                       OfAxis(kRead, objects::kProfileDeceleration, axis, deceleration)},
                      err);
}

int32_t SixAxisDrive::SetMaxSpeed(int32_t axis, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {OfAxis(kWrite, objects::kMaxProfileVelocity, axis, &value)}, err);
}

int32_t SixAxisDrive::GetMaxSpeed(int32_t axis, int32_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {OfAxis(kRead, objects::kMaxProfileVelocity, axis, value)}, err);
}

int32_t SixAxisDrive::GetTargetVelocity(int32_t axis, int32_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {OfAxis(kRead, objects::kTargetVelocity, axis, value)},
                      err);
}

// The drive keeps the homing method in 16 bits; -1 goes out as 0xFF 0xFF.
int32_t SixAxisDrive::SetHomeMode(int32_t axis, int32_t method, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {OfAxis(kWrite, objects::kHomingMethod, axis, &method)},
                      err);
}

int32_t SixAxisDrive::GetHomeMode(int32_t axis, int16_t* method, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {OfAxis(kRead, objects::kHomingMethod, axis, method)},
                      err);
}

int32_t SixAxisDrive::SetHomeSpeedEnv(int32_t axis, int32_t switch_speed, int32_t zero_speed,
                                      int32_t acceleration, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {OfAxis(kWrite, objects::kHomingSwitchSpeed, axis, &switch_speed),
                       OfAxis(kWrite, objects::kHomingZeroSpeed, axis, &zero_speed),
                       OfAxis(kWrite, objects::kHomingAcceleration, axis, &acceleration)},
                      err);
}

int32_t SixAxisDrive::GetHomeSpeedEnv(int32_t axis, int32_t* switch_speed, int32_t* zero_speed,
                                      int32_t* acceleration, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {OfAxis(kRead, objects::kHomingSwitchSpeed, axis, switch_speed),
                       OfAxis(kRead, objects::kHomingZeroSpeed, axis, zero_speed),
                       OfAxis(kRead, objects::kHomingAcceleration, axis, acceleration)},
                      err);
}

int32_t SixAxisDrive::StGetPosition(int32_t axis, int32_t feedback, int32_t* value,
                                    int32_t* err) const {
  const cia402::ObjectDescription& object =
      feedback != 0 ? objects::kPositionActual : objects::kPositionDemand;
  return RunTransfers(Found(), Address16(), {OfAxis(kRead, object, axis, value)}, err);
}

int32_t SixAxisDrive::StGetCurSpeed(int32_t axis, int32_t feedback, int32_t* value,
                                    int32_t* err) const {
  const cia402::ObjectDescription& object =
      feedback != 0 ? objects::kVelocityActual : objects::kVelocityDemand;
  return RunTransfers(Found(), Address16(), {OfAxis(kRead, object, axis, value)}, err);
}

int32_t SixAxisDrive::SetPolarity(int32_t axis, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {OfAxis(kWrite, objects::kPolarity, axis, &value)},
                      err);
}

int32_t SixAxisDrive::GetPolarity(int32_t axis, uint8_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {OfAxis(kRead, objects::kPolarity, axis, value)}, err);
}

int32_t SixAxisDrive::GetErrorCode(int32_t axis, uint16_t* code, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {{kRead, AxisObject(cia402::obj::kErrorCode, axis), 0, 2, code}}, err);
}

int32_t SixAxisDrive::SetSoftLimit(int32_t axis, int32_t maximum, int32_t value,
                                   int32_t* err) const {
  const cia402::ObjectDescription& object =
      maximum != 0 ? objects::kSoftwareLimitMax : objects::kSoftwareLimitMin;
  return RunTransfers(Found(), Address16(), {OfAxis(kWrite, object, axis, &value)}, err);
}

int32_t SixAxisDrive::GetSoftLimit(int32_t axis, int32_t maximum, int32_t* value,
                                   int32_t* err) const {
  const cia402::ObjectDescription& object =
      maximum != 0 ? objects::kSoftwareLimitMax : objects::kSoftwareLimitMin;
  return RunTransfers(Found(), Address16(), {OfAxis(kRead, object, axis, value)}, err);
}

int32_t SixAxisDrive::GetObj2022(int32_t sub, uint8_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {OfDrive(kRead, objects::kEnabledAxes, Sub(sub), value)}, err);
}

int32_t SixAxisDrive::SetObj2010(int32_t sub, int32_t selector, int32_t value, int32_t* err) const {
  const cia402::ObjectDescription& object =
      selector != 0 ? objects::kInputInversion : objects::kSafeOutputs;
  return RunTransfers(Found(), Address16(), {OfDrive(kWrite, object, Sub(sub), &value)}, err);
}

int32_t SixAxisDrive::GetObj2010(int32_t sub, int32_t selector, uint16_t* value,
                                 int32_t* err) const {
  const cia402::ObjectDescription& object =
      selector != 0 ? objects::kInputInversion : objects::kSafeOutputs;
  return RunTransfers(Found(), Address16(), {OfDrive(kRead, object, Sub(sub), value)}, err);
}

int32_t SixAxisDrive::SetObj2012(int32_t sub, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {OfDrive(kWrite, objects::kServoLag, Sub(sub), &value)},
                      err);
}

int32_t SixAxisDrive::GetObj2012(int32_t sub, uint16_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {OfDrive(kRead, objects::kServoLag, Sub(sub), value)},
                      err);
}

int32_t SixAxisDrive::SetObj2015(int32_t sub, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {OfDrive(kWrite, objects::kLoopback, Sub(sub), &value)},
                      err);
}

int32_t SixAxisDrive::GetObj2015(int32_t sub, uint8_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {OfDrive(kRead, objects::kLoopback, Sub(sub), value)},
                      err);
}

int32_t SixAxisDrive::SetObj200A(int32_t n, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {OfDrive(kWrite, objects::kPeakCurrentLimit, EntrySub(n), &value)}, err);
}

int32_t SixAxisDrive::GetObj200A(int32_t n, uint16_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {OfDrive(kRead, objects::kPeakCurrentLimit, EntrySub(n), value)}, err);
}

int32_t SixAxisDrive::SetObj200B(int32_t n, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {OfDrive(kWrite, objects::kBrakeReleaseDelay, EntrySub(n), &value)}, err);
}

int32_t SixAxisDrive::GetObj200B(int32_t n, uint8_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {OfDrive(kRead, objects::kBrakeReleaseDelay, EntrySub(n), value)}, err);
}

int32_t SixAxisDrive::GetObj2030(int32_t n, int32_t selector, int32_t* value, int32_t* err) const {
  if (selector != 0) {
    return RunTransfers(Found(), Address16(),
                        {OfDrive(kRead, objects::kMotorCurrent, EntrySub(n), value)}, err);
  }
  return RunTransfers(Found(), Address16(),
                      {OfDrive(kRead, objects::kAxisFollowingError, EntrySub(n), value)}, err);
}

int32_t SixAxisDrive::PulseObj2032(int32_t n, int32_t selector, int32_t* err) const {
  Report(err, 0);
  if (!Found()) {
    Report(err, ErrDriveNotFound);
    return 0;
  }
  // A nonzero selector names no object: no transfer, result 0, the code left at 0.
  if (selector != 0) return 0;
  return WritePulse<cia402::ValueOf<objects::kAxisFaultReset>>(
      Address16(), objects::kAxisFaultReset.index, EntrySub(n), err);
}

int32_t SixAxisDrive::GetSwVersion(char* buffer, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {OfDrive(kRead, objects::kSoftwareVersion, 0, buffer)},
                      err);
}

int32_t SixAxisDrive::PulseObj20F0(int32_t* err) const {
  Report(err, 0);
  if (!Found()) {
    Report(err, ErrDriveNotFound);
    return 0;
  }
  return WritePulse<cia402::ValueOf<objects::kRestoreDefaults>>(
      Address16(), objects::kRestoreDefaults.index, objects::kRestoreDefaults.sub, err);
}
