/*
 * Runs the drive's side of the bus cycle and serves its object dictionary. Cycle steps the axes
 * with the command kept from the previous call, fills the input image, records the trace, and only
 * then decodes the new outputs for the next call. SDO requests go to the dictionary, whose entries
 * work directly on the axes' parameters and this object's fields, so the axes must stay at the
 * same addresses once the objects are registered. Trace rows gather in memory during Cycle and are
 * written by AfterCycle or FlushTrace.
 */
#include "sim/model/six_axis_drive/six_axis_drive.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstring>
#include <string>
#include <type_traits>

#include "sim/model/devices/table_entries.h"
#include "sim/model/six_axis_drive/axis_homing.h"

namespace zsim {
namespace {

namespace objects = cia402::objects;
namespace abort_code = cia402::abort_code;

// Bit n - 1 stands for mode n, so 0x25 sets bits 0, 2 and 5 for modes 1, 3 and 6.
constexpr uint32_t kSupportedModes = 0x25;  // profile position, profile velocity, homing
constexpr uint16_t kMaxPeakCurrent = 3000;

// Check for accelerations and decelerations: MotionPlan divides by its rates, so the dictionary
// refuses zero.
bool Positive(uint32_t value) {
  return value > 0;
}

// The network hands the drive private copies of its images, so plain little-endian access does.
// GCC does not fold the byte loop into one load, and the command decode runs for every axis in
// every cycle, so little-endian hosts copy the value whole.
template <std::integral T>
T LoadLe(const uint8_t* base, std::size_t offset) {
  using U = std::make_unsigned_t<T>;
  // Assembled in the unsigned type, so that no shift works on a sign bit; the cast at the end
  // brings the sign back. The bytes FE FF read as int16_t give -2. The caller must make sure that
  // the bytes are there.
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

// The counterpart of LoadLe, which likewise leaves the bounds to the caller: Cycle checks the size
// of the image once before it touches any record.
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

// A quick stop still counts as powered, so the axis goes on reporting motor current and blocks a
// restore of the defaults until it has left that state.
bool IsPowered(cia402::PowerState state) {
  return state == cia402::PowerState::kOperationEnabled ||
         state == cia402::PowerState::kQuickStopActive;
}

}  // namespace

// The order matters: the axes are built from the default parameters, and the objects are
// registered once all axes exist, because registration takes the addresses of their parameters.
SimulatedSixAxisDrive::SimulatedSixAxisDrive(const SixAxisDriveOptions& options)
    : options_(options) {
  default_parameters_.following_window = options.following_window;
  // Milliseconds become steps of 0.01 ms, the unit of the servo lag object: 2.0 ms is stored as
  // 200.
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
    // Gives each axis its own seed, the same in every run. Counting from 1 keeps the first axis
    // from getting seed 0.
    setup.noise_seed = static_cast<uint32_t>(0x9E3779B9u * (i + 1));
    axes_.emplace_back(setup, default_parameters_);
  }
  RegisterObjects();
  if (options.trace)
    trace_ = std::make_unique<DriveTrace>(options.trace->file, options.trace->axes);
}

Identity SimulatedSixAxisDrive::GetIdentity() const {
  // The same constants and serial number 1 back the identity objects in the dictionary, so both
  // ways of reading the identity agree. Change them together.
  return {kSixAxisDriveVendorId, cia402::kSixAxisProductCode, kSixAxisDriveRevision, 1};
}

void SimulatedSixAxisDrive::Cycle(const CycleContext& context, std::span<const uint8_t> outputs,
                                  std::span<uint8_t> inputs) {
  // The servo lag can change between cycles through its object, so both inputs are compared. The
  // factors convert to seconds: 1000 us gives 0.001 and a lag of 200 gives 0.002. The stored
  // period starts at 0, so the first cycle with a real period works out the time base.
  if (context.cycle_micros != timing_micros_ || servo_lag_ != timing_lag_) {
    timing_ = CycleTiming(context.cycle_micros * 1e-6, servo_lag_ * 1e-5);
    timing_micros_ = context.cycle_micros;
    timing_lag_ = servo_lag_;
  }
  const CycleTiming& timing = timing_;
  const auto& faults = options_.faults;
  // The list must be sorted by cycle, since an entry is looked at only after those before it have
  // been raised. The index only moves forward, so an entry is raised once, and several entries for
  // the same cycle are raised in one call. They come before the step so that the axis already sees
  // them in this cycle.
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
    // The stored command stays in place when the outputs are not valid; the flag tells the axis
    // whether it counts.
    axes_[i].Step(received_[i], received_valid_, timing);
  }

  // An input image that is too short is left untouched, not filled in part.
  if (inputs.size() >= cia402::kImageSize) {
    uint8_t* in = inputs.data();
    for (std::size_t i = 0; i < cia402::kAxisCount; ++i) {
      const AxisFeedback& f = axes_[i].Feedback();
      // Records are packed without gaps: with 11 bytes each, axis 3 (i = 2) starts at byte 22.
      const std::size_t at = i * cia402::kAxisRecordSize;
      StoreLe<uint16_t>(in, at + cia402::in::kStatusWord, f.status_word);
      StoreLe<int32_t>(in, at + cia402::in::kPositionActual, f.position_actual);
      StoreLe<int32_t>(in, at + cia402::in::kVelocityActual, f.velocity_actual);
      StoreLe<int8_t>(in, at + cia402::in::kModeDisplay, f.mode_display);
    }
    // Without valid outputs from the previous cycle, the digital outputs take the safe pattern,
    // and the loopback shows that pattern too.
    const uint16_t applied = received_valid_ ? received_outputs_ : safe_outputs_;
    uint16_t word = options_.digital_inputs;
    // Looped-back outputs are added to the configured inputs, and the inversion comes last, so it
    // acts on both. Configured 0x1000, outputs 0x0005 and inversion 0x0001 give 0x1005 and then
    // 0x1004.
    if (loopback_ != 0) word = static_cast<uint16_t>(word | (applied & 0x0FFF));
    StoreLe<uint16_t>(in, cia402::kIoWordOffset, static_cast<uint16_t>(word ^ input_inversion_));
  }
  if (trace_) RecordTrace(context);

  // Must stay after the step and the input image, which use the previous values; decoding earlier
  // would remove the one-cycle delay. A short output image counts as not valid, even in Op.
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

void SimulatedSixAxisDrive::RecordTrace(const CycleContext& context) {
  // Once a second of bus time the rows reach the file, so that a trace can be watched as it grows.
  if (context.cycle % 1000 == 0) trace_flush_due_.store(true, std::memory_order_relaxed);
  // Axis numbers count from 1 here, and Axis() subtracts the 1 without a range check, so the
  // configured list must hold only 1 to 6.
  for (int axis : trace_->Axes()) {
    const DriveAxis& a = Axis(axis);
    trace_->Record(
        context.cycle, context.cycle_micros, axis,
        {a.LastCommand().control_word, a.StatusWord(), a.ModeDisplay(), a.PositionDemand(),
         a.PositionActual(), a.VelocityDemand(), a.VelocityActual()});
  }
}

void SimulatedSixAxisDrive::AfterCycle() {
  // The exchange reads and clears the request in one step, so a request set meanwhile is not lost.
  // Relaxed order is enough because the flag only asks for a flush; the rows themselves are
  // guarded by the mutexes in DriveTrace.
  if (trace_ && trace_flush_due_.exchange(false, std::memory_order_relaxed)) trace_->Flush();
}

void SimulatedSixAxisDrive::FlushTrace() {
  if (trace_) trace_->Flush();
}

void SimulatedSixAxisDrive::OnAlStateChange(AlState from, AlState to) {
  // The master's outputs stop counting the moment the slave leaves Op.
  if (from == AlState::kOp && to != AlState::kOp) received_valid_ = false;
}

uint32_t SimulatedSixAxisDrive::SdoUpload(uint16_t index, uint8_t sub, std::span<uint8_t> data) {
  return dictionary_.Upload(index, sub, data);
}

uint32_t SimulatedSixAxisDrive::SdoDownload(uint16_t index, uint8_t sub,
                                            std::span<const uint8_t> data) {
  return dictionary_.Download(index, sub, data);
}

// Assigns into the existing objects, so the addresses held by the dictionary stay valid. The new
// servo lag reaches the time base in the next Cycle, which compares it with the one last used. The
// stored values of the two edge-triggered objects, fault reset and restore, are left alone.
void SimulatedSixAxisDrive::RestoreDefaults() {
  for (DriveAxis& axis : axes_) axis.Parameters() = default_parameters_;
  safe_outputs_ = 0;
  input_inversion_ = 0;
  servo_lag_ = default_servo_lag_;
  loopback_ = 1;
}

void SimulatedSixAxisDrive::RegisterObjects() {
  ObjectDictionary& od = dictionary_;
  TableEntries once(od, 1);
  once.Computed<objects::kDeviceType>([] { return kSixAxisDriveDeviceType; });
  od.AddConstantBytes(objects::kDeviceName.index, 0, kSixAxisDriveName);
  od.AddConstantBytes(objects::kSoftwareVersion.index, 0, kSixAxisDriveSoftwareVersion);
  once.EntryCount(objects::kSerialNumber);
  once.Computed<objects::kVendorId>([] { return kSixAxisDriveVendorId; });
  once.Computed<objects::kProductCode>([] { return cia402::kSixAxisProductCode; });
  once.Computed<objects::kRevision>([] { return kSixAxisDriveRevision; });
  once.Computed<objects::kSerialNumber>([] { return uint32_t{1}; });

  for (const cia402::ObjectDescription* entries :
       {&objects::kPeakCurrentLimit, &objects::kBrakeReleaseDelay, &objects::kAxisFollowingError,
        &objects::kMotorCurrent, &objects::kAxisFaultReset}) {
    // The count belongs to the array as a whole, so it is registered once, outside the loop over
    // the axes.
    once.EntryCount(*entries);
  }
  for (int axis = 1; axis <= cia402::kAxisCount; ++axis) {
    TableEntries entry(od, axis);
    // The lambdas below copy this pointer, since they run long after the loop has ended.
    DriveAxis* a = &Axis(axis);
    entry.Variable<objects::kPeakCurrentLimit>(&a->Parameters().peak_current_limit,
                                               [](uint16_t v) { return v <= kMaxPeakCurrent; });
    entry.Variable<objects::kBrakeReleaseDelay>(&a->Parameters().brake_release_ms);
    entry.Computed<objects::kAxisFollowingError>([a] { return a->FollowingError(); });
    entry.Computed<objects::kMotorCurrent>([a] {
      if (!IsPowered(a->State())) return uint16_t{0};
      // Grows with the demanded acceleration, whatever its sign: 5000 gives 20 + 50 = 70. The
      // axis's peak current limit caps it, which also keeps the value within 16 bits for the cast.
      const double permille = 20.0 + std::abs(a->DemandAcceleration()) / 100.0;
      return static_cast<uint16_t>(
          std::min<double>(std::round(permille), a->Parameters().peak_current_limit));
    });
    uint8_t* reset = &fault_reset_[static_cast<std::size_t>(axis - 1)];
    entry.Action<objects::kAxisFaultReset>([reset] { return *reset; },
                                           [reset, a](uint8_t v) -> uint32_t {
                                             if (v > 1) return abort_code::kValueRange;
                                             // Only the change from 0 to 1 resets the fault.
                                             // Writing 1 again does nothing until a 0 has been
                                             // written, and a refused value leaves the stored one
                                             // as it was.
                                             if (*reset == 0 && v == 1) a->ResetFault();
                                             *reset = v;
                                             return 0;
                                           });
  }
  // Only 12 digital outputs exist, so a value with any of the upper four bits set, such as 0x1000,
  // is refused.
  once.Variable<objects::kSafeOutputs>(&safe_outputs_,
                                       [](uint16_t v) { return (v & 0xF000) == 0; });
  once.Variable<objects::kInputInversion>(&input_inversion_);
  once.Variable<objects::kServoLag>(&servo_lag_);
  once.Variable<objects::kLoopback>(&loopback_, [](uint8_t v) { return v <= 1; });
  // Bit 0 is axis 1, so axes 1 and 3 enabled give 0x05. An axis in quick stop is not counted here,
  // unlike in IsPowered.
  once.Computed<objects::kEnabledAxes>([this] {
    uint8_t mask = 0;
    for (int axis = 1; axis <= cia402::kAxisCount; ++axis) {
      if (Axis(axis).State() == cia402::PowerState::kOperationEnabled) {
        mask = static_cast<uint8_t>(mask | (1u << (axis - 1)));
      }
    }
    return mask;
  });
  once.Action<objects::kRestoreDefaults>([this] { return restore_; },
                                         [this](uint16_t v) -> uint32_t {
                                           if (v > 1) return abort_code::kValueRange;
                                           // As with the fault reset, only a change from 0 to 1
                                           // acts. All axes are checked before anything is
                                           // changed, so one powered axis refuses the whole
                                           // restore. That refusal returns before the value is
                                           // stored, so the master can simply write 1 again later
                                           // without writing 0 first.
                                           if (restore_ == 0 && v == 1) {
                                             for (const DriveAxis& axis : axes_) {
                                               if (IsPowered(axis.State())) {
                                                 return abort_code::kDeviceState;
                                               }
                                             }
                                             RestoreDefaults();
                                           }
                                           restore_ = v;
                                           return 0;
                                         });

  for (int axis = 1; axis <= cia402::kAxisCount; ++axis) RegisterAxisObjects(axis);
}

// Registers the objects that every axis has at its own index. Variable entries point into the
// axis's parameters, so a download changes them in place; Computed entries call the axis at the
// time of the upload.
void SimulatedSixAxisDrive::RegisterAxisObjects(int axis) {
  TableEntries entry(dictionary_, axis);
  DriveAxis* a = &Axis(axis);
  AxisParameters& p = a->Parameters();
  // Objects mapped into the process image take their value from the master's outputs.
  const auto mapped = [](auto) -> uint32_t { return abort_code::kMappedToProcessData; };

  entry.Computed<objects::kErrorCode>([a] { return a->ErrorCode(); });
  // An upload returns the command the axis last took, while a download is refused with an abort
  // code. The same holds for the mode of operation and both targets.
  entry.Action<objects::kControlWord>([a] { return a->LastCommand().control_word; }, mapped);
  entry.Computed<objects::kStatusWord>([a] { return a->StatusWord(); });
  // The values 3 and 4, and negative ones, are refused.
  entry.Variable<objects::kQuickStopOptionCode>(&p.quick_stop_option, [](int16_t v) {
    return v == 0 || v == 1 || v == 2 || v == 5 || v == 6;
  });
  entry.Variable<objects::kHaltOptionCode>(&p.halt_option,
                                           [](int16_t v) { return v == 1 || v == 2; });
  // Read by the standard profile only; the panel's drive keeps them for the master to read.
  entry.Variable<objects::kAbortConnectionOptionCode>(&p.abort_connection_option,
                                                      [](int16_t v) { return v >= 0 && v <= 3; });
  entry.Variable<objects::kShutdownOptionCode>(&p.shutdown_option,
                                               [](int16_t v) { return v == 0 || v == 1; });
  entry.Variable<objects::kDisableOperationOptionCode>(&p.disable_operation_option,
                                                       [](int16_t v) { return v == 0 || v == 1; });
  entry.Variable<objects::kFaultReactionOptionCode>(&p.fault_reaction_option,
                                                    [](int16_t v) { return v >= 0 && v <= 2; });
  entry.Variable<objects::kFollowingErrorTimeOut>(&p.following_timeout_ms);
  entry.Action<objects::kModesOfOperation>([a] { return a->LastCommand().mode; }, mapped);
  entry.Computed<objects::kModesOfOperationDisplay>([a] { return a->ModeDisplay(); });
  entry.Computed<objects::kPositionDemand>([a] { return a->PositionDemand(); });
  entry.Computed<objects::kPositionActual>([a] { return a->PositionActual(); });
  entry.Variable<objects::kFollowingErrorWindow>(&p.following_window);
  entry.Variable<objects::kPositionWindow>(&p.position_window);
  entry.Computed<objects::kVelocityDemand>([a] { return a->VelocityDemand(); });
  entry.Computed<objects::kVelocityActual>([a] { return a->VelocityActual(); });
  entry.Variable<objects::kVelocityWindow>(&p.velocity_window);
  entry.Variable<objects::kVelocityThreshold>(&p.velocity_threshold);
  entry.Action<objects::kTargetPosition>([a] { return a->LastCommand().target_position; }, mapped);
  entry.Variable<objects::kHomeOffset>(&p.home_offset);
  entry.EntryCount(objects::kSoftwareLimitMax);
  entry.Variable<objects::kSoftwareLimitMin>(&p.software_limit_min);
  entry.Variable<objects::kSoftwareLimitMax>(&p.software_limit_max);
  // Only the two top bits may be set: 0xC0 is accepted, 0x20 is refused.
  entry.Variable<objects::kPolarity>(&p.polarity, [](uint8_t v) { return (v & 0x3F) == 0; });
  entry.Variable<objects::kMaxProfileVelocity>(&p.max_profile_velocity);
  entry.Variable<objects::kProfileVelocity>(&p.profile_velocity);
  entry.Variable<objects::kProfileAcceleration>(&p.profile_acceleration, Positive);
  entry.Variable<objects::kProfileDeceleration>(&p.profile_deceleration, Positive);
  entry.Variable<objects::kQuickStopDeceleration>(&p.quick_stop_deceleration, Positive);
  // Asks the homing code which methods it knows, so a new method needs no second list here.
  entry.Variable<objects::kHomingMethod>(&p.homing_method,
                                         [](int16_t v) { return IsSupportedHomingMethod(v); });
  entry.EntryCount(objects::kHomingZeroSpeed);
  entry.Variable<objects::kHomingSwitchSpeed>(&p.homing_switch_speed);
  entry.Variable<objects::kHomingZeroSpeed>(&p.homing_zero_speed);
  entry.Variable<objects::kHomingAcceleration>(&p.homing_acceleration, Positive);
  entry.Computed<objects::kFollowingErrorActual>([a] { return a->FollowingError(); });
  entry.Computed<objects::kDigitalInputs>([a] { return a->DigitalInputs(); });
  entry.Action<objects::kTargetVelocity>([a] { return a->LastCommand().target_velocity; }, mapped);
  entry.Computed<objects::kSupportedModes>([] { return kSupportedModes; });
}

}  // namespace zsim
