#include "sim/model/six_axis_drive/six_axis_drive.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstring>
#include <string>
#include <type_traits>

#include "sim/model/six_axis_drive/axis_homing.h"

namespace zsim {
namespace {

using cia402::AxisObject;
namespace obj = cia402::obj;
namespace abort_code = cia402::abort_code;

constexpr uint16_t kAbortConnectionOptionCode = 0x6007;
constexpr uint16_t kFollowingErrorTimeOut = 0x6066;
constexpr uint32_t kSupportedModes = 0x25;  // profile position, profile velocity, homing
constexpr uint16_t kManufacturerPeakCurrent = 0x200A;
constexpr uint16_t kManufacturerBrakeDelay = 0x200B;
constexpr uint16_t kManufacturerSafeOutputs = 0x2010;
constexpr uint16_t kManufacturerInputInversion = 0x2011;
constexpr uint16_t kManufacturerServoLag = 0x2012;
constexpr uint16_t kManufacturerLoopback = 0x2015;
constexpr uint16_t kManufacturerEnabledAxes = 0x2022;
constexpr uint16_t kManufacturerFollowingError = 0x2030;
constexpr uint16_t kManufacturerCurrent = 0x2031;
constexpr uint16_t kManufacturerFaultReset = 0x2032;
constexpr uint16_t kManufacturerRestoreDefaults = 0x20F0;
constexpr uint16_t kMaxPeakCurrent = 3000;

bool Positive(uint32_t value) {
  return value > 0;
}

// The network hands the drive private copies of its images, so plain little-endian access does.
// GCC does not fold the byte loop into one load, and the command decode runs for every axis in
// every cycle, so little-endian hosts copy the value whole.
template <std::integral T>
T LoadLe(const uint8_t* base, std::size_t offset) {
  using U = std::make_unsigned_t<T>;
  U value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, base + offset, sizeof(T));
  } else {
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      value = static_cast<U>(value | static_cast<U>(static_cast<U>(base[offset + i]) << (8 * i)));
    }
  }
  return static_cast<T>(value);
}

template <std::integral T>
void StoreLe(uint8_t* base, std::size_t offset, T value) {
  using U = std::make_unsigned_t<T>;
  const U bits = static_cast<U>(value);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(base + offset, &bits, sizeof(T));
  } else {
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      base[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
  }
}

bool IsPowered(cia402::PowerState state) {
  return state == cia402::PowerState::kOperationEnabled ||
         state == cia402::PowerState::kQuickStopActive;
}

}  // namespace

SixAxisDrive::SixAxisDrive(const SixAxisDriveOptions& options) : options_(options) {
  default_parameters_.following_window = options.following_window;
  default_servo_lag_ = static_cast<uint16_t>(std::lround(options.servo_lag_ms * 100.0));
  servo_lag_ = default_servo_lag_;
  axes_.reserve(cia402::kAxisCount);
  for (std::size_t i = 0; i < cia402::kAxisCount; ++i) {
    AxisSetup setup;
    setup.profile = options.profile;
    setup.switches = options.switches[i];
    setup.strict_enable = options.strict_enable;
    setup.halt_resumes_move = options.halt_resumes_move;
    setup.stuck = options.stuck[i];
    setup.position_noise = options.position_noise;
    setup.home_offset_sign = options.home_offset_sign;
    setup.noise_seed = static_cast<uint32_t>(0x9E3779B9u * (i + 1));
    axes_.emplace_back(setup, default_parameters_);
  }
  RegisterObjects();
  if (options.trace)
    trace_ = std::make_unique<DriveTrace>(options.trace->file, options.trace->axes);
}

Identity SixAxisDrive::GetIdentity() const {
  return {kSixAxisDriveVendorId, cia402::kSixAxisProductCode, kSixAxisDriveRevision, 1};
}

void SixAxisDrive::Cycle(const CycleContext& context, std::span<const uint8_t> outputs,
                         std::span<uint8_t> inputs) {
  if (context.cycle_micros != timing_micros_ || servo_lag_ != timing_lag_) {
    timing_ = CycleTiming(context.cycle_micros * 1e-6, servo_lag_ * 1e-5);
    timing_micros_ = context.cycle_micros;
    timing_lag_ = servo_lag_;
  }
  const CycleTiming& timing = timing_;
  const auto& faults = options_.faults;
  while (next_fault_ < faults.size() && faults[next_fault_].cycle <= context.cycle) {
    DriveAxis& axis = axes_[static_cast<std::size_t>(faults[next_fault_].axis - 1)];
    if (faults[next_fault_].warning) {
      axis.RaiseWarning(faults[next_fault_].code);
    } else {
      axis.RaiseFault(faults[next_fault_].code);
    }
    ++next_fault_;
  }
  for (std::size_t i = 0; i < cia402::kAxisCount; ++i) {
    axes_[i].Step(received_[i], received_valid_, timing);
  }

  if (inputs.size() >= cia402::kImageSize) {
    uint8_t* in = inputs.data();
    for (std::size_t i = 0; i < cia402::kAxisCount; ++i) {
      const AxisFeedback& f = axes_[i].Feedback();
      const std::size_t at = i * cia402::kAxisRecordSize;
      StoreLe<uint16_t>(in, at + cia402::in::kStatusWord, f.status_word);
      StoreLe<int32_t>(in, at + cia402::in::kPositionActual, f.position_actual);
      StoreLe<int32_t>(in, at + cia402::in::kVelocityActual, f.velocity_actual);
      StoreLe<int8_t>(in, at + cia402::in::kModeDisplay, f.mode_display);
    }
    const uint16_t applied = received_valid_ ? received_outputs_ : safe_outputs_;
    uint16_t word = options_.digital_inputs;
    if (loopback_ != 0) word = static_cast<uint16_t>(word | (applied & 0x0FFF));
    StoreLe<uint16_t>(in, cia402::kIoWordOffset, static_cast<uint16_t>(word ^ input_inversion_));
  }
  if (trace_) RecordTrace(context);

  received_valid_ = context.outputs_valid() && outputs.size() >= cia402::kImageSize;
  if (received_valid_) {
    const uint8_t* out = outputs.data();
    for (std::size_t i = 0; i < cia402::kAxisCount; ++i) {
      const std::size_t at = i * cia402::kAxisRecordSize;
      AxisCommand& c = received_[i];
      c.control_word = LoadLe<uint16_t>(out, at + cia402::out::kControlWord);
      c.target_position = LoadLe<int32_t>(out, at + cia402::out::kTargetPosition);
      c.target_velocity = LoadLe<int32_t>(out, at + cia402::out::kTargetVelocity);
      c.mode = LoadLe<int8_t>(out, at + cia402::out::kModeOfOperation);
    }
    received_outputs_ = LoadLe<uint16_t>(out, cia402::kIoWordOffset);
  }
}

void SixAxisDrive::RecordTrace(const CycleContext& context) {
  // Once a second of bus time the rows reach the file, so that a trace can be watched as it grows.
  if (context.cycle % 1000 == 0) trace_flush_due_.store(true, std::memory_order_relaxed);
  for (int axis : trace_->Axes()) {
    const DriveAxis& a = Axis(axis);
    trace_->Record(
        context.cycle, context.cycle_micros, axis,
        {a.LastCommand().control_word, a.StatusWord(), a.ModeDisplay(), a.PositionDemand(),
         a.PositionActual(), a.VelocityDemand(), a.VelocityActual()});
  }
}

void SixAxisDrive::AfterCycle() {
  if (trace_ && trace_flush_due_.exchange(false, std::memory_order_relaxed)) trace_->Flush();
}

void SixAxisDrive::FlushTrace() {
  if (trace_) trace_->Flush();
}

void SixAxisDrive::OnAlStateChange(AlState from, AlState to) {
  // The master's outputs stop counting the moment the slave leaves Op.
  if (from == AlState::kOp && to != AlState::kOp) received_valid_ = false;
}

uint32_t SixAxisDrive::SdoUpload(uint16_t index, uint8_t sub, std::span<uint8_t> data) {
  return dictionary_.Upload(index, sub, data);
}

uint32_t SixAxisDrive::SdoDownload(uint16_t index, uint8_t sub, std::span<const uint8_t> data) {
  return dictionary_.Download(index, sub, data);
}

void SixAxisDrive::RestoreDefaults() {
  for (DriveAxis& axis : axes_) axis.Parameters() = default_parameters_;
  safe_outputs_ = 0;
  input_inversion_ = 0;
  servo_lag_ = default_servo_lag_;
  loopback_ = 1;
}

void SixAxisDrive::RegisterObjects() {
  ObjectDictionary& od = dictionary_;
  od.AddComputed<uint32_t>(obj::kDeviceType, 0, [] { return kSixAxisDriveDeviceType; });
  od.AddConstantBytes(obj::kDeviceName, 0, kSixAxisDriveName);
  od.AddConstantBytes(obj::kSoftwareVersion, 0, kSixAxisDriveSoftwareVersion);
  od.AddEntryCount(obj::kIdentity, 4);
  od.AddComputed<uint32_t>(obj::kIdentity, 1, [] { return kSixAxisDriveVendorId; });
  od.AddComputed<uint32_t>(obj::kIdentity, 2, [] { return cia402::kSixAxisProductCode; });
  od.AddComputed<uint32_t>(obj::kIdentity, 3, [] { return kSixAxisDriveRevision; });
  od.AddComputed<uint32_t>(obj::kIdentity, 4, [] { return uint32_t{1}; });

  const auto highest = static_cast<uint8_t>(cia402::kAxisCount);
  for (uint16_t index :
       {kManufacturerPeakCurrent, kManufacturerBrakeDelay, kManufacturerFollowingError,
        kManufacturerCurrent, kManufacturerFaultReset}) {
    od.AddEntryCount(index, highest);
  }
  for (int axis = 1; axis <= cia402::kAxisCount; ++axis) {
    const auto sub = static_cast<uint8_t>(axis);
    DriveAxis* a = &Axis(axis);
    od.AddVariable<uint16_t>(kManufacturerPeakCurrent, sub, &a->Parameters().peak_current_limit,
                             Access::kReadWrite, [](uint16_t v) { return v <= kMaxPeakCurrent; });
    od.AddVariable<uint8_t>(kManufacturerBrakeDelay, sub, &a->Parameters().brake_release_ms,
                            Access::kReadWrite);
    od.AddComputed<int32_t>(kManufacturerFollowingError, sub, [a] { return a->FollowingError(); });
    od.AddComputed<uint16_t>(kManufacturerCurrent, sub, [a] {
      if (!IsPowered(a->State())) return uint16_t{0};
      const double permille = 20.0 + std::abs(a->DemandAcceleration()) / 100.0;
      return static_cast<uint16_t>(
          std::min<double>(std::round(permille), a->Parameters().peak_current_limit));
    });
    uint8_t* reset = &fault_reset_[static_cast<std::size_t>(axis - 1)];
    od.AddAction<uint8_t>(
        kManufacturerFaultReset, sub, [reset] { return *reset; },
        [reset, a](uint8_t v) -> uint32_t {
          if (v > 1) return abort_code::kValueRange;
          if (*reset == 0 && v == 1) a->ResetFault();
          *reset = v;
          return 0;
        });
  }
  od.AddVariable<uint16_t>(kManufacturerSafeOutputs, 0, &safe_outputs_, Access::kReadWrite,
                           [](uint16_t v) { return (v & 0xF000) == 0; });
  od.AddVariable<uint16_t>(kManufacturerInputInversion, 0, &input_inversion_, Access::kReadWrite);
  od.AddVariable<uint16_t>(kManufacturerServoLag, 0, &servo_lag_, Access::kReadWrite);
  od.AddVariable<uint8_t>(kManufacturerLoopback, 0, &loopback_, Access::kReadWrite,
                          [](uint8_t v) { return v <= 1; });
  od.AddComputed<uint8_t>(kManufacturerEnabledAxes, 0, [this] {
    uint8_t mask = 0;
    for (int axis = 1; axis <= cia402::kAxisCount; ++axis) {
      if (Axis(axis).State() == cia402::PowerState::kOperationEnabled) {
        mask = static_cast<uint8_t>(mask | (1u << (axis - 1)));
      }
    }
    return mask;
  });
  od.AddAction<uint16_t>(
      kManufacturerRestoreDefaults, 0, [this] { return restore_; },
      [this](uint16_t v) -> uint32_t {
        if (v > 1) return abort_code::kValueRange;
        if (restore_ == 0 && v == 1) {
          for (const DriveAxis& axis : axes_) {
            if (IsPowered(axis.State())) return abort_code::kDeviceState;
          }
          RestoreDefaults();
        }
        restore_ = v;
        return 0;
      });

  for (int axis = 1; axis <= cia402::kAxisCount; ++axis) RegisterAxisObjects(axis);
}

void SixAxisDrive::RegisterAxisObjects(int axis) {
  ObjectDictionary& od = dictionary_;
  DriveAxis* a = &Axis(axis);
  AxisParameters& p = a->Parameters();
  const auto at = [axis](uint16_t index) { return AxisObject(index, axis); };
  // Objects mapped into the process image take their value from the master's outputs.
  const auto mapped = [](auto) -> uint32_t { return abort_code::kMappedToProcessData; };

  od.AddComputed<uint16_t>(at(obj::kErrorCode), 0, [a] { return a->ErrorCode(); });
  od.AddAction<uint16_t>(
      at(obj::kControlWord), 0, [a] { return a->LastCommand().control_word; },
      std::function<uint32_t(uint16_t)>(mapped));
  od.AddComputed<uint16_t>(at(obj::kStatusWord), 0, [a] { return a->StatusWord(); });
  od.AddVariable<int16_t>(at(obj::kQuickStopOptionCode), 0, &p.quick_stop_option,
                          Access::kReadWrite,
                          [](int16_t v) { return v == 0 || v == 1 || v == 2 || v == 5 || v == 6; });
  od.AddVariable<int16_t>(at(obj::kHaltOptionCode), 0, &p.halt_option, Access::kReadWrite,
                          [](int16_t v) { return v == 1 || v == 2; });
  // Read by the standard profile only; the panel's drive keeps them for the master to read.
  od.AddVariable<int16_t>(at(kAbortConnectionOptionCode), 0, &p.abort_connection_option,
                          Access::kReadWrite, [](int16_t v) { return v >= 0 && v <= 3; });
  od.AddVariable<int16_t>(at(obj::kShutdownOptionCode), 0, &p.shutdown_option, Access::kReadWrite,
                          [](int16_t v) { return v == 0 || v == 1; });
  od.AddVariable<int16_t>(at(obj::kDisableOperationOptionCode), 0, &p.disable_operation_option,
                          Access::kReadWrite, [](int16_t v) { return v == 0 || v == 1; });
  od.AddVariable<int16_t>(at(obj::kFaultReactionOptionCode), 0, &p.fault_reaction_option,
                          Access::kReadWrite, [](int16_t v) { return v >= 0 && v <= 2; });
  od.AddVariable<uint16_t>(at(kFollowingErrorTimeOut), 0, &p.following_timeout_ms,
                           Access::kReadWrite);
  od.AddAction<int8_t>(
      at(obj::kModesOfOperation), 0, [a] { return a->LastCommand().mode; },
      std::function<uint32_t(int8_t)>(mapped));
  od.AddComputed<int8_t>(at(obj::kModesOfOperationDisplay), 0, [a] { return a->ModeDisplay(); });
  od.AddComputed<int32_t>(at(obj::kPositionDemand), 0, [a] { return a->PositionDemand(); });
  od.AddComputed<int32_t>(at(obj::kPositionActual), 0, [a] { return a->PositionActual(); });
  od.AddVariable<uint32_t>(at(obj::kFollowingErrorWindow), 0, &p.following_window,
                           Access::kReadWrite);
  od.AddVariable<uint32_t>(at(obj::kPositionWindow), 0, &p.position_window, Access::kReadWrite);
  od.AddComputed<int32_t>(at(obj::kVelocityDemand), 0, [a] { return a->VelocityDemand(); });
  od.AddComputed<int32_t>(at(obj::kVelocityActual), 0, [a] { return a->VelocityActual(); });
  od.AddVariable<uint16_t>(at(obj::kVelocityWindow), 0, &p.velocity_window, Access::kReadWrite);
  od.AddVariable<uint16_t>(at(obj::kVelocityThreshold), 0, &p.velocity_threshold,
                           Access::kReadWrite);
  od.AddAction<int32_t>(
      at(obj::kTargetPosition), 0, [a] { return a->LastCommand().target_position; },
      std::function<uint32_t(int32_t)>(mapped));
  od.AddVariable<int32_t>(at(obj::kHomeOffset), 0, &p.home_offset, Access::kReadWrite);
  od.AddEntryCount(at(obj::kSoftwarePositionLimit), 2);
  od.AddVariable<int32_t>(at(obj::kSoftwarePositionLimit), 1, &p.software_limit_min,
                          Access::kReadWrite);
  od.AddVariable<int32_t>(at(obj::kSoftwarePositionLimit), 2, &p.software_limit_max,
                          Access::kReadWrite);
  od.AddVariable<uint8_t>(at(obj::kPolarity), 0, &p.polarity, Access::kReadWrite,
                          [](uint8_t v) { return (v & 0x3F) == 0; });
  od.AddVariable<uint32_t>(at(obj::kMaxProfileVelocity), 0, &p.max_profile_velocity,
                           Access::kReadWrite);
  od.AddVariable<uint32_t>(at(obj::kProfileVelocity), 0, &p.profile_velocity, Access::kReadWrite);
  od.AddVariable<uint32_t>(at(obj::kProfileAcceleration), 0, &p.profile_acceleration,
                           Access::kReadWrite, Positive);
  od.AddVariable<uint32_t>(at(obj::kProfileDeceleration), 0, &p.profile_deceleration,
                           Access::kReadWrite, Positive);
  od.AddVariable<uint32_t>(at(obj::kQuickStopDeceleration), 0, &p.quick_stop_deceleration,
                           Access::kReadWrite, Positive);
  od.AddVariable<int16_t>(at(obj::kHomingMethod), 0, &p.homing_method, Access::kReadWrite,
                          [](int16_t v) { return IsSupportedHomingMethod(v); });
  od.AddEntryCount(at(obj::kHomingSpeeds), 2);
  od.AddVariable<uint32_t>(at(obj::kHomingSpeeds), 1, &p.homing_switch_speed, Access::kReadWrite);
  od.AddVariable<uint32_t>(at(obj::kHomingSpeeds), 2, &p.homing_zero_speed, Access::kReadWrite);
  od.AddVariable<uint32_t>(at(obj::kHomingAcceleration), 0, &p.homing_acceleration,
                           Access::kReadWrite, Positive);
  od.AddComputed<int32_t>(at(obj::kFollowingErrorActual), 0, [a] { return a->FollowingError(); });
  od.AddComputed<uint32_t>(at(obj::kDigitalInputs), 0, [a] { return a->DigitalInputs(); });
  od.AddAction<int32_t>(
      at(obj::kTargetVelocity), 0, [a] { return a->LastCommand().target_velocity; },
      std::function<uint32_t(int32_t)>(mapped));
  od.AddComputed<uint32_t>(at(obj::kSupportedModes), 0, [] { return kSupportedModes; });
}

}  // namespace zsim
