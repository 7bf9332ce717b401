// The six-axis drive's objects, each described once: index, sub-index, type (size and sign), name
// and unit. The settings, the tool's parameter file, expect and sdo read take sizes and signs from
// here, and the simulated drive registers its dictionary by these entries, so an object cannot be
// unsigned in one place and signed in another.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#include "cia402/cia402.h"

namespace cia402 {

// kText is a visible string of the drive's own length; one read of the controller library carries
// at most 8 bytes of it, so that is the size a read asks for.
enum class ValueType : uint8_t { kU8, kU16, kU32, kI8, kI16, kI32, kText };

// The values `size` bytes (1, 2, 4 or 8) hold as a signed or as an unsigned number; eight unsigned
// bytes as far as int64_t reaches.
constexpr int64_t LowestOfSize(int32_t size, bool is_signed) {
  if (!is_signed) return 0;
  return size >= 8 ? std::numeric_limits<int64_t>::min() : -(int64_t{1} << (size * 8 - 1));
}
constexpr int64_t HighestOfSize(int32_t size, bool is_signed) {
  if (size >= 8) return std::numeric_limits<int64_t>::max();
  return is_signed ? (int64_t{1} << (size * 8 - 1)) - 1 : (int64_t{1} << (size * 8)) - 1;
}

struct ObjectDescription {
  uint16_t index;  // axis 1's for a per-axis object
  uint8_t sub;     // the first of sub .. last_sub, which share the description
  uint8_t last_sub;
  ValueType type;
  const char* name;
  const char* unit;  // "" where the value counts nothing

  constexpr int32_t Size() const {
    switch (type) {
      case ValueType::kU8:
      case ValueType::kI8:
        return 1;
      case ValueType::kU16:
      case ValueType::kI16:
        return 2;
      case ValueType::kU32:
      case ValueType::kI32:
        return 4;
      case ValueType::kText:
        return 8;
    }
    return 0;
  }
  constexpr bool IsSigned() const {
    return type == ValueType::kI8 || type == ValueType::kI16 || type == ValueType::kI32;
  }
  constexpr bool IsText() const { return type == ValueType::kText; }
  // The values a number of this type holds.
  constexpr int64_t Lowest() const { return LowestOfSize(Size(), IsSigned()); }
  constexpr int64_t Highest() const { return HighestOfSize(Size(), IsSigned()); }
  // The CiA 402 profile objects repeat for each axis (AxisObject); the others exist once.
  constexpr bool PerAxis() const { return ShiftsWithAxis(index); }
};

// The C++ type that holds an object's value, for code that keeps it in a variable of its own.
template <ValueType type>
struct ValueOfType;
template <>
struct ValueOfType<ValueType::kU8> {
  using type = uint8_t;
};
template <>
struct ValueOfType<ValueType::kU16> {
  using type = uint16_t;
};
template <>
struct ValueOfType<ValueType::kU32> {
  using type = uint32_t;
};
template <>
struct ValueOfType<ValueType::kI8> {
  using type = int8_t;
};
template <>
struct ValueOfType<ValueType::kI16> {
  using type = int16_t;
};
template <>
struct ValueOfType<ValueType::kI32> {
  using type = int32_t;
};
template <const ObjectDescription& object>
using ValueOf = typename ValueOfType<object.type>::type;

namespace objects {

constexpr ObjectDescription One(uint16_t index, uint8_t sub, ValueType type, const char* name,
                                const char* unit = "") {
  return {index, sub, sub, type, name, unit};
}
// Sub-indexes 1 to 6, one per axis, in one object of the drive's own.
constexpr ObjectDescription PerAxisEntries(uint16_t index, ValueType type, const char* name,
                                           const char* unit = "") {
  return {index, 1, static_cast<uint8_t>(kAxisCount), type, name, unit};
}

using enum ValueType;

// Communication objects.
inline constexpr ObjectDescription kDeviceType = One(obj::kDeviceType, 0, kU32, "device type");
inline constexpr ObjectDescription kDeviceName = One(obj::kDeviceName, 0, kText, "device name");
inline constexpr ObjectDescription kSoftwareVersion =
    One(obj::kSoftwareVersion, 0, kText, "manufacturer software version");
inline constexpr ObjectDescription kVendorId = One(obj::kIdentity, 1, kU32, "vendor id");
inline constexpr ObjectDescription kProductCode = One(obj::kIdentity, 2, kU32, "product code");
inline constexpr ObjectDescription kRevision = One(obj::kIdentity, 3, kU32, "revision number");
inline constexpr ObjectDescription kSerialNumber = One(obj::kIdentity, 4, kU32, "serial number");

// The drive's own objects.
inline constexpr ObjectDescription kPeakCurrentLimit =
    PerAxisEntries(0x200A, kU16, "peak current limit", "0.1 % of rated");
inline constexpr ObjectDescription kBrakeReleaseDelay =
    PerAxisEntries(0x200B, kU8, "brake release delay", "ms");
inline constexpr ObjectDescription kSafeOutputs = One(0x2010, 0, kU16, "safe output pattern");
inline constexpr ObjectDescription kInputInversion = One(0x2011, 0, kU16, "input inversion mask");
inline constexpr ObjectDescription kServoLag = One(0x2012, 0, kU16, "servo lag", "0.01 ms");
inline constexpr ObjectDescription kLoopback = One(0x2015, 0, kU8, "I/O loopback");
inline constexpr ObjectDescription kEnabledAxes = One(0x2022, 0, kU8, "axes in operation enabled");
inline constexpr ObjectDescription kAxisFollowingError =
    PerAxisEntries(0x2030, kI32, "following error of the axis", "counts");
inline constexpr ObjectDescription kMotorCurrent =
    PerAxisEntries(0x2031, kU16, "motor current", "0.1 % of rated");
inline constexpr ObjectDescription kAxisFaultReset =
    PerAxisEntries(0x2032, kU8, "fault reset of the axis");
inline constexpr ObjectDescription kRestoreDefaults = One(0x20F0, 0, kU16, "restore defaults");

// CiA 402, axis 1's.
inline constexpr ObjectDescription kAbortConnectionOptionCode =
    One(0x6007, 0, kI16, "abort connection option code");
inline constexpr ObjectDescription kErrorCode = One(obj::kErrorCode, 0, kU16, "error code");
inline constexpr ObjectDescription kControlWord = One(obj::kControlWord, 0, kU16, "control word");
inline constexpr ObjectDescription kStatusWord = One(obj::kStatusWord, 0, kU16, "status word");
inline constexpr ObjectDescription kQuickStopOptionCode =
    One(obj::kQuickStopOptionCode, 0, kI16, "quick stop option code");
inline constexpr ObjectDescription kShutdownOptionCode =
    One(obj::kShutdownOptionCode, 0, kI16, "shutdown option code");
inline constexpr ObjectDescription kDisableOperationOptionCode =
    One(obj::kDisableOperationOptionCode, 0, kI16, "disable operation option code");
inline constexpr ObjectDescription kHaltOptionCode =
    One(obj::kHaltOptionCode, 0, kI16, "halt option code");
inline constexpr ObjectDescription kFaultReactionOptionCode =
    One(obj::kFaultReactionOptionCode, 0, kI16, "fault reaction option code");
inline constexpr ObjectDescription kModesOfOperation =
    One(obj::kModesOfOperation, 0, kI8, "modes of operation");
inline constexpr ObjectDescription kModesOfOperationDisplay =
    One(obj::kModesOfOperationDisplay, 0, kI8, "modes of operation display");
inline constexpr ObjectDescription kPositionDemand =
    One(obj::kPositionDemand, 0, kI32, "position demand value", "counts");
inline constexpr ObjectDescription kPositionActual =
    One(obj::kPositionActual, 0, kI32, "position actual value", "counts");
inline constexpr ObjectDescription kFollowingErrorWindow =
    One(obj::kFollowingErrorWindow, 0, kU32, "following error window", "counts");
inline constexpr ObjectDescription kFollowingErrorTimeOut =
    One(0x6066, 0, kU16, "following error time out", "ms");
inline constexpr ObjectDescription kPositionWindow =
    One(obj::kPositionWindow, 0, kU32, "position window", "counts");
inline constexpr ObjectDescription kVelocityDemand =
    One(obj::kVelocityDemand, 0, kI32, "velocity demand value", "counts/s");
inline constexpr ObjectDescription kVelocityActual =
    One(obj::kVelocityActual, 0, kI32, "velocity actual value", "counts/s");
inline constexpr ObjectDescription kVelocityWindow =
    One(obj::kVelocityWindow, 0, kU16, "velocity window", "counts/s");
inline constexpr ObjectDescription kVelocityThreshold =
    One(obj::kVelocityThreshold, 0, kU16, "velocity threshold", "counts/s");
inline constexpr ObjectDescription kTargetPosition =
    One(obj::kTargetPosition, 0, kI32, "target position", "counts");
inline constexpr ObjectDescription kHomeOffset =
    One(obj::kHomeOffset, 0, kI32, "home offset", "counts");
inline constexpr ObjectDescription kSoftwareLimitMin =
    One(obj::kSoftwarePositionLimit, 1, kI32, "software limit min", "counts");
inline constexpr ObjectDescription kSoftwareLimitMax =
    One(obj::kSoftwarePositionLimit, 2, kI32, "software limit max", "counts");
inline constexpr ObjectDescription kPolarity = One(obj::kPolarity, 0, kU8, "polarity");
inline constexpr ObjectDescription kMaxProfileVelocity =
    One(obj::kMaxProfileVelocity, 0, kU32, "max profile velocity", "counts/s");
inline constexpr ObjectDescription kProfileVelocity =
    One(obj::kProfileVelocity, 0, kU32, "profile velocity", "counts/s");
inline constexpr ObjectDescription kProfileAcceleration =
    One(obj::kProfileAcceleration, 0, kU32, "profile acceleration", "counts/s^2");
inline constexpr ObjectDescription kProfileDeceleration =
    One(obj::kProfileDeceleration, 0, kU32, "profile deceleration", "counts/s^2");
inline constexpr ObjectDescription kQuickStopDeceleration =
    One(obj::kQuickStopDeceleration, 0, kU32, "quick stop deceleration", "counts/s^2");
// The drive keeps the method in 16 bits, where the standard has 8.
inline constexpr ObjectDescription kHomingMethod =
    One(obj::kHomingMethod, 0, kI16, "homing method");
inline constexpr ObjectDescription kHomingSwitchSpeed =
    One(obj::kHomingSpeeds, 1, kU32, "homing switch search speed", "counts/s");
inline constexpr ObjectDescription kHomingZeroSpeed =
    One(obj::kHomingSpeeds, 2, kU32, "homing zero search speed", "counts/s");
inline constexpr ObjectDescription kHomingAcceleration =
    One(obj::kHomingAcceleration, 0, kU32, "homing acceleration", "counts/s^2");
inline constexpr ObjectDescription kFollowingErrorActual =
    One(obj::kFollowingErrorActual, 0, kI32, "following error actual value", "counts");
inline constexpr ObjectDescription kDigitalInputs =
    One(obj::kDigitalInputs, 0, kU32, "digital inputs");
inline constexpr ObjectDescription kTargetVelocity =
    One(obj::kTargetVelocity, 0, kI32, "target velocity", "counts/s");
inline constexpr ObjectDescription kSupportedModes =
    One(obj::kSupportedModes, 0, kU32, "supported drive modes");

}  // namespace objects

// Every object above, in index order.
inline constexpr std::array kObjectTable{
    &objects::kDeviceType,
    &objects::kDeviceName,
    &objects::kSoftwareVersion,
    &objects::kVendorId,
    &objects::kProductCode,
    &objects::kRevision,
    &objects::kSerialNumber,
    &objects::kPeakCurrentLimit,
    &objects::kBrakeReleaseDelay,
    &objects::kSafeOutputs,
    &objects::kInputInversion,
    &objects::kServoLag,
    &objects::kLoopback,
    &objects::kEnabledAxes,
    &objects::kAxisFollowingError,
    &objects::kMotorCurrent,
    &objects::kAxisFaultReset,
    &objects::kRestoreDefaults,
    &objects::kAbortConnectionOptionCode,
    &objects::kErrorCode,
    &objects::kControlWord,
    &objects::kStatusWord,
    &objects::kQuickStopOptionCode,
    &objects::kShutdownOptionCode,
    &objects::kDisableOperationOptionCode,
    &objects::kHaltOptionCode,
    &objects::kFaultReactionOptionCode,
    &objects::kModesOfOperation,
    &objects::kModesOfOperationDisplay,
    &objects::kPositionDemand,
    &objects::kPositionActual,
    &objects::kFollowingErrorWindow,
    &objects::kFollowingErrorTimeOut,
    &objects::kPositionWindow,
    &objects::kVelocityDemand,
    &objects::kVelocityActual,
    &objects::kVelocityWindow,
    &objects::kVelocityThreshold,
    &objects::kTargetPosition,
    &objects::kHomeOffset,
    &objects::kSoftwareLimitMin,
    &objects::kSoftwareLimitMax,
    &objects::kPolarity,
    &objects::kMaxProfileVelocity,
    &objects::kProfileVelocity,
    &objects::kProfileAcceleration,
    &objects::kProfileDeceleration,
    &objects::kQuickStopDeceleration,
    &objects::kHomingMethod,
    &objects::kHomingSwitchSpeed,
    &objects::kHomingZeroSpeed,
    &objects::kHomingAcceleration,
    &objects::kFollowingErrorActual,
    &objects::kDigitalInputs,
    &objects::kTargetVelocity,
    &objects::kSupportedModes,
};

// The description of the one entry index:sub, a per-axis object found at any of the six axes'
// indexes; sub-index 0 of an object whose entries start at 1 is its one-byte entry count. Nothing
// for an object the drive does not have.
std::optional<ObjectDescription> FindObject(uint16_t index, uint8_t sub);

}  // namespace cia402
