// A digital I/O module: 16 outputs and 16 inputs, one 16-bit word each way. The outputs are
// wired back to the inputs (unless the loop is cut), and inputs can be held high by the
// configuration or by writing object 0x2000, so a test can set what the master reads.
//
// Objects: 0x1000, 0x1008, 0x1018 (identification, read-only); 0x6000:1 inputs (u16, RO);
// 0x7000:1 outputs as last received (u16, RO); 0x2000 inputs held high (u16, RW).
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "sim/model/bus/slave_device.h"
#include "sim/model/devices/basic_objects.h"

namespace zsim {

class IoModule final : public SlaveDevice {
 public:
  static constexpr Identity kDefaultIdentity{0x5A45524B, 0x00001616, 0x00010000, 0};
  static constexpr uint16_t kHeldInputsObject = 0x2000;
  static constexpr uint16_t kInputsObject = 0x6000;
  static constexpr uint16_t kOutputsObject = 0x7000;

  IoModule(Identity identity, uint16_t held_inputs, bool loopback);

  Identity GetIdentity() const override { return identity_; }
  std::size_t OutputSize() const override { return 2; }
  std::size_t InputSize() const override { return 2; }
  void Cycle(const CycleContext& context, std::span<const uint8_t> outputs,
             std::span<uint8_t> inputs) override;
  uint32_t SdoUpload(uint16_t index, uint8_t sub, std::span<uint8_t> data) override;
  uint32_t SdoDownload(uint16_t index, uint8_t sub, std::span<const uint8_t> data) override;

 private:
  uint16_t Inputs() const;

  Identity identity_;
  IdentificationObjects identification_;
  uint16_t held_inputs_;
  bool loopback_;
  uint16_t outputs_ = 0;
};

// Reads the members "inputs" and "loopback" of the slave's object (path in where).
std::unique_ptr<SlaveDevice> MakeIoModule(const nlohmann::json& params, const std::string& where,
                                          Identity identity);

}  // namespace zsim
