// The simulated six-axis CiA 402 servo drive: six axes in one slave, 68-byte output and input
// images (six packed 11-byte axis records, then the digital I/O word), 16 digital inputs and 12
// digital outputs, and a CoE object dictionary with every axis's objects at the CiA 402 index +
// (axis - 1) * 0x800.
//
// The drive acts on the outputs one cycle after they arrive, and only on outputs sent in Op; when
// the slave leaves Op, every axis that is switched on stops at once and falls to switch on
// disabled. Digital outputs 0-11 come back on inputs 0-11 one cycle later (while 0x2015 is 1);
// inputs 12-15 are wired from the configuration.
//
// Manufacturer objects (one set for the drive; "n" is the axis, 1-6):
//
// | Object      | Size, access | Meaning |
// |-------------|--------------|--------------------------------------------------------------------|
// | 0x200A:n    | u16 rw       | peak current limit of axis n, 0.1 % of rated (0-3000, default | |
// |              | 3000); caps the current that 0x2031 reports                        | | 0x200B:n
// | u8 rw        | brake release delay of axis n, ms (default 0): enable operation    | | | | waits
// this long in switched on before the axis takes torque        | | 0x2010:0    | u16 rw       |
// safe output pattern: outputs 0-11 held while the slave is not in   | |             | | Op
// (default 0; bits 12-15 refused)                                 | | 0x2011:0    | u16 rw       |
// input inversion mask, XORed onto the digital-input word (default 0)| | 0x2012:0    | u16 rw |
// servo lag time constant of all axes, 0.01 ms (default from the     | |             | |
// configuration, 200 = 2 ms; 0 = actual values equal the demand)     | | 0x2015:0    | u8 rw | I/O
// loopback: 1 outputs 0-11 wired back to inputs 0-11, 0 open     | |             |              |
// (default 1)                                                        | | 0x2022:0    | u8 ro | axes
// in operation enabled: bit n-1 for axis n                      | | 0x2030:n    | i32 ro       |
// following error of axis n (position demand - actual), counts       | | 0x2031:n    | u16 ro |
// motor current of axis n, 0.1 % of rated: 2 % holding plus the      | |             | | demanded
// acceleration (100000 counts/s² = 100 %), 0 when disabled  | | 0x2032:n    | u8 rw        | fault
// reset of axis n: a write of 1 after 0 resets a fault, as the | |             |              |
// control word's bit 7 edge does                                     | | 0x20F0:0    | u16 rw |
// restore defaults: a write of 1 after 0 restores every axis's       | |             | | parameters
// and the manufacturer objects to their defaults; refused | |             |              |
// (0x08000022) while an axis is in operation enabled or quick stop   |
//
// Sub-index 0 of the per-axis arrays holds 6. Manufacturer homing methods: -1 the present position
// is home; -2 and -3 run at switch-search speed into the negative or positive end stop, which is
// home; -4 finds the lower edge of the home switch moving positive, all at zero-search speed, and
// ends with a homing error at a limit switch.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "sim/model/drive_axis.h"
#include "sim/model/drive_trace.h"
#include "sim/model/object_dictionary.h"
#include "sim/model/six_axis_drive_options.h"
#include "sim/model/slave_device.h"

namespace zsim {

inline constexpr uint32_t kSixAxisDriveVendorId = 0x00005A4B;
inline constexpr uint32_t kSixAxisDriveRevision = 0x00010002;
inline constexpr uint32_t kSixAxisDriveDeviceType = 0x00020192;  // servo drive, CiA 402
inline constexpr char kSixAxisDriveName[] = "ZS6-402 six-axis servo drive";
inline constexpr char kSixAxisDriveSoftwareVersion[] = "V1.02.07";  // 8 bytes

class SixAxisDrive final : public SlaveDevice {
 public:
  explicit SixAxisDrive(const SixAxisDriveOptions& options);
  SixAxisDrive(const SixAxisDrive&) = delete;
  SixAxisDrive& operator=(const SixAxisDrive&) = delete;

  Identity GetIdentity() const override;
  std::size_t OutputSize() const override { return cia402::kImageSize; }
  std::size_t InputSize() const override { return cia402::kImageSize; }
  void Cycle(const CycleContext& context, std::span<const uint8_t> outputs,
             std::span<uint8_t> inputs) override;
  uint32_t SdoUpload(uint16_t index, uint8_t sub, std::span<uint8_t> data) override;
  uint32_t SdoDownload(uint16_t index, uint8_t sub, std::span<const uint8_t> data) override;
  void OnAlStateChange(AlState from, AlState to) override;

  // Axis 1-6, for tests.
  const DriveAxis& Axis(int axis) const { return axes_[static_cast<std::size_t>(axis - 1)]; }
  DriveAxis& Axis(int axis) { return axes_[static_cast<std::size_t>(axis - 1)]; }
  void FlushTrace();

 private:
  void RegisterObjects();
  void RegisterAxisObjects(int axis);
  void RestoreDefaults();
  void RecordTrace(const CycleContext& context);

  SixAxisDriveOptions options_;
  AxisParameters default_parameters_;
  uint16_t default_servo_lag_ = 200;
  std::vector<DriveAxis> axes_;
  ObjectDictionary dictionary_;
  std::unique_ptr<DriveTrace> trace_;
  std::size_t next_fault_ = 0;

  // What arrived in the last cycle, acted on in this one.
  std::array<AxisCommand, cia402::kAxisCount> received_ = {};
  uint16_t received_outputs_ = 0;
  bool received_valid_ = false;

  // Manufacturer objects.
  uint16_t safe_outputs_ = 0;                                 // 0x2010
  uint16_t input_inversion_ = 0;                              // 0x2011
  uint16_t servo_lag_ = 200;                                  // 0x2012, 0.01 ms
  uint8_t loopback_ = 1;                                      // 0x2015
  std::array<uint8_t, cia402::kAxisCount> fault_reset_ = {};  // 0x2032
  uint16_t restore_ = 0;                                      // 0x20F0
};

}  // namespace zsim
