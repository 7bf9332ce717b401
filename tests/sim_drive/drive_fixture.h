// A six-axis drive on a bench: the test plays the master, writing the output image and reading the
// input image around each bus cycle, and reaching the object dictionary by SDO.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "cia402/cia402.h"
#include "sim/model/devices/object_dictionary.h"
#include "sim/model/six_axis_drive/six_axis_drive.h"

namespace zsim::testing {

class DriveRig {
 public:
  // drive_options: the "drive" member of the slave's configuration.
  explicit DriveRig(const nlohmann::json& drive_options = nullptr);

  SimulatedSixAxisDrive& Drive() { return *drive_; }
  DriveAxis& Axis(int axis) { return drive_->Axis(axis); }

  void SetControlWord(int axis, uint16_t control_word);
  uint16_t ControlWord(int axis) const;
  void SetTargetPosition(int axis, int32_t position);
  void SetTargetVelocity(int axis, int32_t velocity);
  void SetMode(int axis, int8_t mode);
  void SetDigitalOutputs(uint16_t word);

  uint16_t Status(int axis) const;
  int32_t PositionActual(int axis) const;
  int32_t VelocityActual(int axis) const;
  int8_t ModeDisplay(int axis) const;
  uint16_t DigitalInputs() const;
  cia402::PowerState State(int axis) const { return cia402::DecodePowerState(Status(axis)); }

  // Runs bus cycles with the slave in the given AL state.
  void Step(int cycles = 1, AlState state = AlState::kOp);
  // Steps until the condition holds, at most max_cycles; returns the cycles stepped, or -1.
  int StepUntil(const std::function<bool()>& condition, int max_cycles);

  // Puts the axis into operation enabled in the mode (0x000F from switch on disabled).
  void Enable(int axis, int8_t mode);
  // The same by shutdown, switch on and enable operation, as a standard drive needs.
  void EnableStepwise(int axis, int8_t mode);
  // Raises the new-set-point bit for a cycle, then drops it, as a master's pulse does.
  void PulseNewSetPoint(int axis, uint16_t extra_bits = 0);

  template <std::integral T>
  uint32_t Write(uint16_t index, uint8_t sub, T value) {
    std::array<uint8_t, sizeof(T)> bytes{};
    ObjectDictionary::Encode(value, bytes);
    return drive_->SdoDownload(index, sub, bytes);
  }
  template <std::integral T>
  T Read(uint16_t index, uint8_t sub) {
    std::array<uint8_t, sizeof(T)> bytes{};
    const uint32_t abort = drive_->SdoUpload(index, sub, bytes);
    if (abort != 0) throw std::runtime_error("SDO upload aborted");
    return ObjectDictionary::Decode<T>(bytes);
  }

  uint64_t Cycle() const { return cycle_; }

 private:
  std::unique_ptr<SimulatedSixAxisDrive> drive_;
  std::array<uint8_t, cia402::kImageSize> outputs_{};
  std::array<uint8_t, cia402::kImageSize> inputs_{};
  uint64_t cycle_ = 0;
};

}  // namespace zsim::testing
