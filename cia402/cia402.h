// CiA 402 facts and the process-image layout of the six-axis drive, shared by the program's drive
// access and the simulated drive.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cia402 {

// The six-axis drive on the bus.
inline constexpr uint32_t kSixAxisProductCode = 0x50323766;
inline constexpr int kAxisCount = 6;
inline constexpr int kDigitalInputs = 16;
inline constexpr int kDigitalOutputs = 12;
// Per-axis objects repeat every 0x800 indexes: axis n (1-6) at index + (n - 1) * 0x800.
inline constexpr uint16_t kAxisIndexStride = 0x800;

// Packed per-axis records of the process image, then the digital I/O word.
inline constexpr std::size_t kAxisRecordSize = 11;
inline constexpr std::size_t kIoWordOffset = kAxisCount * kAxisRecordSize;  // 66
inline constexpr std::size_t kImageSize = kIoWordOffset + 2;                // 68
namespace out {
inline constexpr std::size_t kControlWord = 0;       // u16, 0x6040
inline constexpr std::size_t kTargetPosition = 2;    // i32, 0x607A
inline constexpr std::size_t kTargetVelocity = 6;    // i32, 0x60FF
inline constexpr std::size_t kModeOfOperation = 10;  // i8, 0x6060
}  // namespace out
namespace in {
inline constexpr std::size_t kStatusWord = 0;      // u16, 0x6041
inline constexpr std::size_t kPositionActual = 2;  // i32, 0x6064
inline constexpr std::size_t kVelocityActual = 6;  // i32, 0x606C
inline constexpr std::size_t kModeDisplay = 10;    // i8, 0x6061
}  // namespace in

// Object indexes (axis 1).
namespace obj {
inline constexpr uint16_t kDeviceType = 0x1000;
inline constexpr uint16_t kDeviceName = 0x1008;
inline constexpr uint16_t kSoftwareVersion = 0x100A;
inline constexpr uint16_t kIdentity = 0x1018;
inline constexpr uint16_t kErrorCode = 0x603F;
inline constexpr uint16_t kControlWord = 0x6040;
inline constexpr uint16_t kStatusWord = 0x6041;
inline constexpr uint16_t kQuickStopOptionCode = 0x605A;
inline constexpr uint16_t kShutdownOptionCode = 0x605B;
inline constexpr uint16_t kDisableOperationOptionCode = 0x605C;
inline constexpr uint16_t kHaltOptionCode = 0x605D;
inline constexpr uint16_t kFaultReactionOptionCode = 0x605E;
inline constexpr uint16_t kModesOfOperation = 0x6060;
inline constexpr uint16_t kModesOfOperationDisplay = 0x6061;
inline constexpr uint16_t kPositionDemand = 0x6062;
inline constexpr uint16_t kPositionActual = 0x6064;
inline constexpr uint16_t kFollowingErrorWindow = 0x6065;
inline constexpr uint16_t kPositionWindow = 0x6067;
inline constexpr uint16_t kVelocityDemand = 0x606B;
inline constexpr uint16_t kVelocityActual = 0x606C;
inline constexpr uint16_t kVelocityWindow = 0x606D;
inline constexpr uint16_t kVelocityThreshold = 0x606F;
inline constexpr uint16_t kTargetPosition = 0x607A;
inline constexpr uint16_t kHomeOffset = 0x607C;
inline constexpr uint16_t kSoftwarePositionLimit = 0x607D;
inline constexpr uint16_t kPolarity = 0x607E;
inline constexpr uint16_t kMaxProfileVelocity = 0x607F;
inline constexpr uint16_t kProfileVelocity = 0x6081;
inline constexpr uint16_t kProfileAcceleration = 0x6083;
inline constexpr uint16_t kProfileDeceleration = 0x6084;
inline constexpr uint16_t kQuickStopDeceleration = 0x6085;
inline constexpr uint16_t kHomingMethod = 0x6098;
inline constexpr uint16_t kHomingSpeeds = 0x6099;
inline constexpr uint16_t kHomingAcceleration = 0x609A;
inline constexpr uint16_t kFollowingErrorActual = 0x60F4;
inline constexpr uint16_t kDigitalInputs = 0x60FD;
inline constexpr uint16_t kTargetVelocity = 0x60FF;
inline constexpr uint16_t kSupportedModes = 0x6502;
}  // namespace obj

// The object of axis n for the index of axis 1. The axis is used as given, unchecked; the
// arithmetic is unsigned so that no number a caller passes can overflow, and the result is the low
// 16 bits (what the SDK's 16-bit index gets).
constexpr uint16_t AxisObject(uint16_t index, int32_t axis) {
  return static_cast<uint16_t>(index + (static_cast<uint32_t>(axis) - 1u) * kAxisIndexStride);
}

// The one rule of which objects move with the axis: the CiA 402 profile objects, named by axis
// 1's index 0x6000-0x67FF. The drive's own objects and the communication objects stay where they
// are for every axis.
constexpr bool ShiftsWithAxis(uint16_t index) {
  return index >= 0x6000 && index < 0x6000 + kAxisIndexStride;
}

// The object that index (axis 1's) names on axis n: moved for a profile object, as it is for any
// other.
constexpr uint16_t IndexForAxis(uint16_t index, int32_t axis) {
  return ShiftsWithAxis(index) ? AxisObject(index, axis) : index;
}

// Modes of operation.
namespace mode {
inline constexpr int8_t kNone = 0;
inline constexpr int8_t kProfilePosition = 1;
inline constexpr int8_t kProfileVelocity = 3;
inline constexpr int8_t kHoming = 6;
}  // namespace mode

// Control word bits.
namespace cw {
inline constexpr uint16_t kSwitchOn = 0x0001;
inline constexpr uint16_t kEnableVoltage = 0x0002;
inline constexpr uint16_t kQuickStop = 0x0004;  // 0 commands a quick stop
inline constexpr uint16_t kEnableOperation = 0x0008;
inline constexpr uint16_t kNewSetPoint = 0x0010;  // homing: operation start
inline constexpr uint16_t kChangeSetImmediately = 0x0020;
inline constexpr uint16_t kRelative = 0x0040;
inline constexpr uint16_t kFaultReset = 0x0080;
inline constexpr uint16_t kHalt = 0x0100;
inline constexpr uint16_t kStateCommandMask = 0x000F;
inline constexpr uint16_t kEnableOperationCommand = 0x000F;
inline constexpr uint16_t kDisableOperationCommand = 0x0007;
}  // namespace cw

// Status word bits.
namespace sw {
inline constexpr uint16_t kReadyToSwitchOn = 0x0001;
inline constexpr uint16_t kSwitchedOn = 0x0002;
inline constexpr uint16_t kOperationEnabled = 0x0004;
inline constexpr uint16_t kFault = 0x0008;
inline constexpr uint16_t kVoltageEnabled = 0x0010;
inline constexpr uint16_t kQuickStop = 0x0020;  // 0 while quick stop is active
inline constexpr uint16_t kSwitchOnDisabled = 0x0040;
inline constexpr uint16_t kWarning = 0x0080;
inline constexpr uint16_t kRemote = 0x0200;
inline constexpr uint16_t kTargetReached = 0x0400;
inline constexpr uint16_t kInternalLimit = 0x0800;
inline constexpr uint16_t kOperationSpecific12 =
    0x1000;  // set-point ack / speed zero / homing attained
inline constexpr uint16_t kOperationSpecific13 = 0x2000;  // following error / homing error
}  // namespace sw

// Power states and their status-word patterns.
enum class PowerState : uint8_t {
  kNotReadyToSwitchOn,
  kSwitchOnDisabled,
  kReadyToSwitchOn,
  kSwitchedOn,
  kOperationEnabled,
  kQuickStopActive,
  kFaultReactionActive,
  kFault,
};

constexpr PowerState DecodePowerState(uint16_t status) {
  if ((status & 0x4F) == 0x00) return PowerState::kNotReadyToSwitchOn;
  if ((status & 0x4F) == 0x40) return PowerState::kSwitchOnDisabled;
  if ((status & 0x4F) == 0x0F) return PowerState::kFaultReactionActive;
  if ((status & 0x4F) == 0x08) return PowerState::kFault;
  switch (status & 0x6F) {
    case 0x21:
      return PowerState::kReadyToSwitchOn;
    case 0x23:
      return PowerState::kSwitchedOn;
    case 0x27:
      return PowerState::kOperationEnabled;
    case 0x07:
      return PowerState::kQuickStopActive;
    default:
      return PowerState::kNotReadyToSwitchOn;
  }
}

// The power state machine's commands, as the control word's bits 7, 3, 2, 1 and 0 give them.
// Switch on and disable operation share one code (0x07); which it is follows from the state.
// kNone is any word with bit 7 set: fault reset, an edge the caller detects itself.
enum class Command : uint8_t {
  kNone,
  kShutdown,
  kSwitchOn,
  kEnableOperation,
  kDisableVoltage,
  kQuickStop,
};

constexpr Command DecodeCommand(uint16_t control_word) {
  if ((control_word & 0x82) == 0x00) return Command::kDisableVoltage;
  if ((control_word & 0x86) == 0x02) return Command::kQuickStop;
  if ((control_word & 0x87) == 0x06) return Command::kShutdown;
  if ((control_word & 0x8F) == 0x07) return Command::kSwitchOn;
  if ((control_word & 0x8F) == 0x0F) return Command::kEnableOperation;
  return Command::kNone;
}

// The status word a drive shows in a power state, before the bits of its mode: the state's pattern,
// remote (bit 9), and voltage enabled (bit 4) once past not ready to switch on.
constexpr uint16_t EncodeStatus(PowerState state) {
  switch (state) {
    case PowerState::kNotReadyToSwitchOn:
      return sw::kRemote;
    case PowerState::kSwitchOnDisabled:
      return 0x0250;
    case PowerState::kReadyToSwitchOn:
      return 0x0231;
    case PowerState::kSwitchedOn:
      return 0x0233;
    case PowerState::kOperationEnabled:
      return 0x0237;
    case PowerState::kQuickStopActive:
      return 0x0217;
    case PowerState::kFaultReactionActive:
      return 0x021F;
    case PowerState::kFault:
      return 0x0218;
  }
  return sw::kRemote;
}

// CoE SDO abort codes.
namespace abort_code {
inline constexpr uint32_t kToggleBit = 0x05030000;
inline constexpr uint32_t kTimeout = 0x05040000;
inline constexpr uint32_t kWriteOnly = 0x06010001;
inline constexpr uint32_t kReadOnly = 0x06010002;
inline constexpr uint32_t kMappedToProcessData = 0x06010006;
inline constexpr uint32_t kObjectMissing = 0x06020000;
inline constexpr uint32_t kLengthMismatch = 0x06070010;
inline constexpr uint32_t kLengthTooLong = 0x06070012;
inline constexpr uint32_t kLengthTooShort = 0x06070013;
inline constexpr uint32_t kSubIndexMissing = 0x06090011;
inline constexpr uint32_t kValueRange = 0x06090030;
inline constexpr uint32_t kDeviceState = 0x08000022;
}  // namespace abort_code

}  // namespace cia402
