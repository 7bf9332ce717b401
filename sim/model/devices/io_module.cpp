/*
 * Simulates the module around two words, the outputs last taken over and the inputs held high.
 * Cycle refreshes the outputs and derives the inputs from both words; SDO access reads the same
 * state and can change the held inputs. Identification objects are tried first, then the module's
 * own.
 */
#include "sim/model/devices/io_module.h"

#include "cia402/pdo_field.h"
#include "sim/model/configuration/config_fields.h"

namespace zsim {

IoModule::IoModule(Identity identity, uint16_t held_inputs, bool loopback)
    : identity_(identity),
      identification_(0x00030191, "DIO16x16"),
      held_inputs_(held_inputs),
      loopback_(loopback) {}

// Held bits are ORed over the looped-back outputs, so they can raise an input but not clear one:
// outputs 0x00F0 with 0x0001 held read as 0x00F1, or as 0x0001 with the loop cut.
uint16_t IoModule::Inputs() const {
  return static_cast<uint16_t>((loopback_ ? outputs_ : 0) | held_inputs_);
}

void IoModule::Cycle(const CycleContext& context, std::span<const uint8_t> outputs,
                     std::span<uint8_t> inputs) {
  // Outside Op the outputs are not the master's: the module keeps them off.
  outputs_ = context.outputs_valid() ? pdo::Load<uint16_t>(outputs.data(), 0) : uint16_t{0};
  // Must follow the update of outputs_, so that looped-back outputs show up in the same cycle.
  pdo::Store<uint16_t>(inputs.data(), 0, Inputs());
}

uint32_t IoModule::SdoUpload(uint16_t index, uint8_t sub, std::span<uint8_t> data) {
  using namespace cia402;
  if (uint32_t result = 0; identification_.Upload(identity_, index, sub, data, result)) {
    return result;
  }
  switch (index) {
    case kInputsObject:
    case kOutputsObject:
      if (sub == 0) return UploadInteger(uint8_t{1}, data);
      if (sub != 1) return abort_code::kSubIndexMissing;
      // Both choices are uint16_t, so the upload is two bytes wide. The inputs are computed at the
      // time of reading and show a new held value before the next Cycle.
      return UploadInteger(index == kInputsObject ? Inputs() : outputs_, data);
    case kHeldInputsObject:
      return sub == 0 ? UploadInteger(held_inputs_, data) : abort_code::kSubIndexMissing;
    default:
      return abort_code::kObjectMissing;
  }
}

uint32_t IoModule::SdoDownload(uint16_t index, uint8_t sub, std::span<const uint8_t> data) {
  using namespace cia402;
  if (uint32_t result = 0; identification_.Download(index, sub, result)) return result;
  switch (index) {
    case kInputsObject:
    case kOutputsObject:
      return sub <= 1 ? abort_code::kReadOnly : abort_code::kSubIndexMissing;
    case kHeldInputsObject:
      // On a length other than two bytes the held inputs keep their old value.
      return sub == 0 ? DownloadInteger(data, held_inputs_) : abort_code::kSubIndexMissing;
    default:
      return abort_code::kObjectMissing;
  }
}

// Without the members, no input is held and the loop is closed.
std::unique_ptr<SlaveDevice> MakeIoModule(const nlohmann::json& params, const std::string& where,
                                          Identity identity) {
  uint16_t held_inputs = 0;
  bool loopback = true;
  if (params.contains("inputs")) {
    held_inputs = static_cast<uint16_t>(
        ReadInteger(params["inputs"], MemberPath(where, "inputs"), 0, 0xFFFF));
  }
  if (params.contains("loopback")) {
    loopback = ReadBool(params["loopback"], MemberPath(where, "loopback"));
  }
  return std::make_unique<IoModule>(identity, held_inputs, loopback);
}

}  // namespace zsim
