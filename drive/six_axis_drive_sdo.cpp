// The drive's object dictionary, by CoE SDO. Each operation makes its transfers in a fixed order
// and stops at the first that fails, passing the SDK's code on unchanged; nothing is undone.
#include <initializer_list>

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

}  // namespace

int32_t SixAxisDrive::SetSpeedEnv(int32_t axis, int32_t velocity, int32_t acceleration,
                                  int32_t deceleration, int32_t* err) const {
  return RunTransfers(
      Found(), Address16(),
      {{kWrite, AxisObject(cia402::obj::kProfileVelocity, axis), 0, 4, &velocity},
       {kWrite, AxisObject(cia402::obj::kProfileAcceleration, axis), 0, 4, &acceleration},
       {kWrite, AxisObject(cia402::obj::kProfileDeceleration, axis), 0, 4, &deceleration}},
      err);
}

int32_t SixAxisDrive::GetSpeedEnv(int32_t axis, int32_t* velocity, int32_t* acceleration,
                                  int32_t* deceleration, int32_t* err) const {
  return RunTransfers(
      Found(), Address16(),
      {{kRead, AxisObject(cia402::obj::kProfileVelocity, axis), 0, 4, velocity},
       {kRead, AxisObject(cia402::obj::kProfileAcceleration, axis), 0, 4, acceleration},
       {kRead, AxisObject(cia402::obj::kProfileDeceleration, axis), 0, 4, deceleration}},
      err);
}

int32_t SixAxisDrive::SetMaxSpeed(int32_t axis, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {{kWrite, AxisObject(cia402::obj::kMaxProfileVelocity, axis), 0, 4, &value}},
                      err);
}

int32_t SixAxisDrive::GetMaxSpeed(int32_t axis, int32_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {{kRead, AxisObject(cia402::obj::kMaxProfileVelocity, axis), 0, 4, value}},
                      err);
}

int32_t SixAxisDrive::GetTargetVelocity(int32_t axis, int32_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {{kRead, AxisObject(cia402::obj::kTargetVelocity, axis), 0, 4, value}}, err);
}

// The drive keeps the homing method in 16 bits; -1 goes out as 0xFF 0xFF.
int32_t SixAxisDrive::SetHomeMode(int32_t axis, int32_t method, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {{kWrite, AxisObject(cia402::obj::kHomingMethod, axis), 0, 2, &method}}, err);
}

int32_t SixAxisDrive::GetHomeMode(int32_t axis, int16_t* method, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {{kRead, AxisObject(cia402::obj::kHomingMethod, axis), 0, 2, method}}, err);
}

int32_t SixAxisDrive::SetHomeSpeedEnv(int32_t axis, int32_t switch_speed, int32_t zero_speed,
                                      int32_t acceleration, int32_t* err) const {
  return RunTransfers(
      Found(), Address16(),
      {{kWrite, AxisObject(cia402::obj::kHomingSpeeds, axis), 1, 4, &switch_speed},
       {kWrite, AxisObject(cia402::obj::kHomingSpeeds, axis), 2, 4, &zero_speed},
       {kWrite, AxisObject(cia402::obj::kHomingAcceleration, axis), 0, 4, &acceleration}},
      err);
}

int32_t SixAxisDrive::GetHomeSpeedEnv(int32_t axis, int32_t* switch_speed, int32_t* zero_speed,
                                      int32_t* acceleration, int32_t* err) const {
  return RunTransfers(
      Found(), Address16(),
      {{kRead, AxisObject(cia402::obj::kHomingSpeeds, axis), 1, 4, switch_speed},
       {kRead, AxisObject(cia402::obj::kHomingSpeeds, axis), 2, 4, zero_speed},
       {kRead, AxisObject(cia402::obj::kHomingAcceleration, axis), 0, 4, acceleration}},
      err);
}

int32_t SixAxisDrive::StGetPosition(int32_t axis, int32_t feedback, int32_t* value,
                                    int32_t* err) const {
  const uint16_t index =
      feedback != 0 ? cia402::obj::kPositionActual : cia402::obj::kPositionDemand;
  return RunTransfers(Found(), Address16(), {{kRead, AxisObject(index, axis), 0, 4, value}}, err);
}

int32_t SixAxisDrive::StGetCurSpeed(int32_t axis, int32_t feedback, int32_t* value,
                                    int32_t* err) const {
  const uint16_t index =
      feedback != 0 ? cia402::obj::kVelocityActual : cia402::obj::kVelocityDemand;
  return RunTransfers(Found(), Address16(), {{kRead, AxisObject(index, axis), 0, 4, value}}, err);
}

int32_t SixAxisDrive::SetPolarity(int32_t axis, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {{kWrite, AxisObject(cia402::obj::kPolarity, axis), 0, 1, &value}}, err);
}

int32_t SixAxisDrive::GetPolarity(int32_t axis, uint8_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {{kRead, AxisObject(cia402::obj::kPolarity, axis), 0, 1, value}}, err);
}

int32_t SixAxisDrive::GetErrorCode(int32_t axis, uint16_t* code, int32_t* err) const {
  return RunTransfers(Found(), Address16(),
                      {{kRead, AxisObject(cia402::obj::kErrorCode, axis), 0, 2, code}}, err);
}

int32_t SixAxisDrive::SetSoftLimit(int32_t axis, int32_t maximum, int32_t value,
                                   int32_t* err) const {
  const uint8_t sub = maximum != 0 ? 2 : 1;
  return RunTransfers(
      Found(), Address16(),
      {{kWrite, AxisObject(cia402::obj::kSoftwarePositionLimit, axis), sub, 4, &value}}, err);
}

int32_t SixAxisDrive::GetSoftLimit(int32_t axis, int32_t maximum, int32_t* value,
                                   int32_t* err) const {
  const uint8_t sub = maximum != 0 ? 2 : 1;
  return RunTransfers(
      Found(), Address16(),
      {{kRead, AxisObject(cia402::obj::kSoftwarePositionLimit, axis), sub, 4, value}}, err);
}

int32_t SixAxisDrive::GetObj2022(int32_t sub, uint8_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {{kRead, 0x2022, Sub(sub), 1, value}}, err);
}

int32_t SixAxisDrive::SetObj2010(int32_t sub, int32_t selector, int32_t value, int32_t* err) const {
  const uint16_t index = selector != 0 ? 0x2011 : 0x2010;
  return RunTransfers(Found(), Address16(), {{kWrite, index, Sub(sub), 2, &value}}, err);
}

int32_t SixAxisDrive::GetObj2010(int32_t sub, int32_t selector, uint16_t* value,
                                 int32_t* err) const {
  const uint16_t index = selector != 0 ? 0x2011 : 0x2010;
  return RunTransfers(Found(), Address16(), {{kRead, index, Sub(sub), 2, value}}, err);
}

int32_t SixAxisDrive::SetObj2012(int32_t sub, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {{kWrite, 0x2012, Sub(sub), 2, &value}}, err);
}

int32_t SixAxisDrive::GetObj2012(int32_t sub, uint16_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {{kRead, 0x2012, Sub(sub), 2, value}}, err);
}

int32_t SixAxisDrive::SetObj2015(int32_t sub, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {{kWrite, 0x2015, Sub(sub), 1, &value}}, err);
}

int32_t SixAxisDrive::GetObj2015(int32_t sub, uint8_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {{kRead, 0x2015, Sub(sub), 1, value}}, err);
}

int32_t SixAxisDrive::SetObj200A(int32_t n, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {{kWrite, 0x200A, EntrySub(n), 2, &value}}, err);
}

int32_t SixAxisDrive::GetObj200A(int32_t n, uint16_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {{kRead, 0x200A, EntrySub(n), 2, value}}, err);
}

int32_t SixAxisDrive::SetObj200B(int32_t n, int32_t value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {{kWrite, 0x200B, EntrySub(n), 1, &value}}, err);
}

int32_t SixAxisDrive::GetObj200B(int32_t n, uint8_t* value, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {{kRead, 0x200B, EntrySub(n), 1, value}}, err);
}

int32_t SixAxisDrive::GetObj2030(int32_t n, int32_t selector, int32_t* value, int32_t* err) const {
  if (selector != 0) {
    return RunTransfers(Found(), Address16(), {{kRead, 0x2031, EntrySub(n), 2, value}}, err);
  }
  return RunTransfers(Found(), Address16(), {{kRead, 0x2030, EntrySub(n), 4, value}}, err);
}

int32_t SixAxisDrive::PulseObj2032(int32_t n, int32_t selector, int32_t* err) const {
  Report(err, 0);
  if (!Found()) {
    Report(err, ErrDriveNotFound);
    return 0;
  }
  // A nonzero selector names no object: no transfer, result 0, the code left at 0.
  if (selector != 0) return 0;
  return WritePulse<uint8_t>(Address16(), 0x2032, EntrySub(n), err);
}

int32_t SixAxisDrive::GetSwVersion(char* buffer, int32_t* err) const {
  return RunTransfers(Found(), Address16(), {{kRead, cia402::obj::kSoftwareVersion, 0, 8, buffer}},
                      err);
}

int32_t SixAxisDrive::PulseObj20F0(int32_t* err) const {
  Report(err, 0);
  if (!Found()) {
    Report(err, ErrDriveNotFound);
    return 0;
  }
  return WritePulse<uint16_t>(Address16(), 0x20F0, 0, err);
}
