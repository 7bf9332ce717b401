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
// The manufacturer objects 0x200A-0x20F0 and their meanings are listed in the README (section on
// the simulated six-axis drive), where the table stays readable.
//
// Sub-index 0 of the per-axis arrays holds 6. Manufacturer homing methods: -1 the present position
// is home; -2 and -3 run at switch-search speed into the negative or positive end stop, which is
// home; -4 finds the lower edge of the home switch moving positive, all at zero-search speed, and
// ends with a homing error at a limit switch.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "sim/model/bus/slave_device.h"
#include "sim/model/devices/object_dictionary.h"
#include "sim/model/six_axis_drive/drive_axis.h"
#include "sim/model/six_axis_drive/drive_trace.h"
#include "sim/model/six_axis_drive/six_axis_drive_options.h"

namespace zsim {

inline constexpr uint32_t kSixAxisDriveVendorId = 0x00005A4B;
inline constexpr uint32_t kSixAxisDriveRevision = 0x00010002;
inline constexpr uint32_t kSixAxisDriveDeviceType = 0x00020192;  // servo drive, CiA 402
inline constexpr char kSixAxisDriveName[] = "ZS6-402 six-axis servo drive";
inline constexpr char kSixAxisDriveSoftwareVersion[] = "V1.02.07";  // 8 bytes

class SimulatedSixAxisDrive final : public SlaveDevice {
 public:
  explicit SimulatedSixAxisDrive(const SixAxisDriveOptions& options);
  SimulatedSixAxisDrive(const SimulatedSixAxisDrive&) = delete;
  SimulatedSixAxisDrive& operator=(const SimulatedSixAxisDrive&) = delete;

  Identity GetIdentity() const override;
  std::size_t OutputSize() const override { return cia402::kImageSize; }
  std::size_t InputSize() const override { return cia402::kImageSize; }
  void Cycle(const CycleContext& context, std::span<const uint8_t> outputs,
             std::span<uint8_t> inputs) override;
  uint32_t SdoUpload(uint16_t index, uint8_t sub, std::span<uint8_t> data) override;
  uint32_t SdoDownload(uint16_t index, uint8_t sub, std::span<const uint8_t> data) override;
  void OnAlStateChange(AlState from, AlState to) override;
  void AfterCycle() override;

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
  std::atomic<bool> trace_flush_due_{false};
  std::size_t next_fault_ = 0;

  // The time base, worked out again only when the period or the servo lag changes.
  CycleTiming timing_{0.001, 0.002};
  uint32_t timing_micros_ = 0;
  uint16_t timing_lag_ = 0;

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
