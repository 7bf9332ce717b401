/*
 * Plays the bus master for a simulated six-axis drive. The setters write command fields into the
 * output image and the getters read status fields from the input image, so a command reaches the
 * drive, and its effect can be seen, no sooner than the next Step. Step hands both images to the
 * drive, and StepUntil, Enable, EnableStepwise and PulseNewSetPoint are built on it. The images
 * and the cycle counter last as long as the rig, so a command stays in force until it is
 * overwritten.
 */
#include "drive_fixture.h"

#include <stdexcept>

#include "cia402/pdo_field.h"
#include "sim/model/six_axis_drive/six_axis_drive_factory.h"

namespace zsim::testing {
namespace {

// Axes count from 1: axis 1 starts at byte 0, axis 3 at 2 * kAxisRecordSize. An axis below 1 would
// become a huge unsigned offset.
std::size_t Record(int axis) {
  return static_cast<std::size_t>(axis - 1) * cia402::kAxisRecordSize;
}

}  // namespace

DriveRig::DriveRig(const nlohmann::json& drive_options) {
  nlohmann::json slave = nlohmann::json::object();
  // With null the "drive" member is left out altogether, so the factory sees an empty slave
  // object.
  if (!drive_options.is_null()) slave["drive"] = drive_options;
  std::unique_ptr<SlaveDevice> device = MakeSixAxisDrive(slave, "test");
  drive_.reset(dynamic_cast<SimulatedSixAxisDrive*>(device.release()));
  if (!drive_) throw std::logic_error("the factory made no six-axis drive");
}

void DriveRig::SetControlWord(int axis, uint16_t control_word) {
  pdo::Store(outputs_.data(), Record(axis) + cia402::out::kControlWord, control_word);
}
uint16_t DriveRig::ControlWord(int axis) const {
  return pdo::Load<uint16_t>(outputs_.data(), Record(axis) + cia402::out::kControlWord);
}
void DriveRig::SetTargetPosition(int axis, int32_t position) {
  pdo::Store(outputs_.data(), Record(axis) + cia402::out::kTargetPosition, position);
}
void DriveRig::SetTargetVelocity(int axis, int32_t velocity) {
  pdo::Store(outputs_.data(), Record(axis) + cia402::out::kTargetVelocity, velocity);
}
void DriveRig::SetMode(int axis, int8_t mode) {
  pdo::Store(outputs_.data(), Record(axis) + cia402::out::kModeOfOperation, mode);
}
void DriveRig::SetDigitalOutputs(uint16_t word) {
  // The I/O word belongs to the whole drive, so no axis record is added to its offset.
  pdo::Store(outputs_.data(), cia402::kIoWordOffset, word);
}

uint16_t DriveRig::Status(int axis) const {
  return pdo::Load<uint16_t>(inputs_.data(), Record(axis) + cia402::in::kStatusWord);
}
int32_t DriveRig::PositionActual(int axis) const {
  return pdo::Load<int32_t>(inputs_.data(), Record(axis) + cia402::in::kPositionActual);
}
int32_t DriveRig::VelocityActual(int axis) const {
  return pdo::Load<int32_t>(inputs_.data(), Record(axis) + cia402::in::kVelocityActual);
}
int8_t DriveRig::ModeDisplay(int axis) const {
  return pdo::Load<int8_t>(inputs_.data(), Record(axis) + cia402::in::kModeDisplay);
}
uint16_t DriveRig::DigitalInputs() const {
  return pdo::Load<uint16_t>(inputs_.data(), cia402::kIoWordOffset);
}

void DriveRig::Step(int cycles, AlState state) {
  for (int i = 0; i < cycles; ++i) {
    CycleContext context;
    context.cycle = cycle_++;
    // One cycle is 1 ms of drive time, so Step(200) runs 0.2 s.
    context.cycle_micros = 1000;
    context.al_state = state;
    drive_->Cycle(context, outputs_, inputs_);
  }
}

int DriveRig::StepUntil(const std::function<bool()>& condition, int max_cycles) {
  // Steps before it tests, so a condition that already holds still costs one cycle and success is
  // at least 1.
  for (int i = 1; i <= max_cycles; ++i) {
    Step();
    if (condition()) return i;
  }
  return -1;
}

void DriveRig::Enable(int axis, int8_t mode) {
  SetMode(axis, mode);
  SetControlWord(axis, cia402::cw::kEnableOperationCommand);
  if (StepUntil(
          [&] {
            return State(axis) == cia402::PowerState::kOperationEnabled &&
                   ModeDisplay(axis) == mode;
          },
          20) < 0) {
    throw std::runtime_error("axis did not reach operation enabled");
  }
}

void DriveRig::EnableStepwise(int axis, int8_t mode) {
  SetMode(axis, mode);
  Step(2);  // past not ready to switch on
  SetControlWord(axis, 0x0006);
  Step(2);
  SetControlWord(axis, 0x0007);
  Step(2);
  Enable(axis, mode);
}

void DriveRig::PulseNewSetPoint(int axis, uint16_t extra_bits) {
  // The other command bits survive the pulse. The extra bits go up with the set-point bit but stay
  // set after it drops.
  const uint16_t base = static_cast<uint16_t>(ControlWord(axis) & ~cia402::cw::kNewSetPoint);
  SetControlWord(axis, static_cast<uint16_t>(base | extra_bits | cia402::cw::kNewSetPoint));
  Step(2);
  SetControlWord(axis, static_cast<uint16_t>(base | extra_bits));
  Step(2);
}

}  // namespace zsim::testing
