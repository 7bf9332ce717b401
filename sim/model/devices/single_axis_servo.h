// A single-axis servo as the SDK's motion layer drives it: the CiA 402 power states from switch
// on disabled to operation enabled, and a position that follows the target at a limited speed
// while enabled.
//
// Process data: outputs control word (u16) at 0, target position (i32) at 2; inputs status word
// (u16) at 0, position actual (i32) at 2. The servo acts on its outputs only in Op; out of Op it
// falls back to switch on disabled. Enable operation (0x000F) from switch on disabled walks
// through ready to switch on and switched on on consecutive cycles.
//
// Objects: 0x1000, 0x1008, 0x1018 (identification, RO); 0x6040 control word (u16, RW);
// 0x6041 status word (u16, RO); 0x6064 position actual (i32, RO); 0x607A target position (i32, RW).
// Values written to 0x6040 and 0x607A hold until the next outputs in Op replace them.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "cia402/cia402.h"
#include "sim/model/bus/slave_device.h"
#include "sim/model/devices/basic_objects.h"

namespace zsim {

class SingleAxisServo final : public SlaveDevice {
 public:
  static constexpr Identity kDefaultIdentity{0x5A45524B, 0x00000A01, 0x00010000, 0};
  static constexpr std::size_t kControlWordOffset = 0;
  static constexpr std::size_t kTargetPositionOffset = 2;
  static constexpr std::size_t kStatusWordOffset = 0;
  static constexpr std::size_t kPositionActualOffset = 2;
  static constexpr int32_t kDefaultMaxSpeed = 100;  // counts per cycle

  SingleAxisServo(Identity identity, int32_t max_speed);

  Identity GetIdentity() const override { return identity_; }
  std::size_t OutputSize() const override { return 6; }
  std::size_t InputSize() const override { return 6; }
  void Cycle(const CycleContext& context, std::span<const uint8_t> outputs,
             std::span<uint8_t> inputs) override;
  uint32_t SdoUpload(uint16_t index, uint8_t sub, std::span<uint8_t> data) override;
  uint32_t SdoDownload(uint16_t index, uint8_t sub, std::span<const uint8_t> data) override;
  void OnAlStateChange(AlState from, AlState to) override;

  cia402::PowerState power_state() const { return state_; }

 private:
  void ApplyControlWord();
  uint16_t StatusWord() const;

  Identity identity_;
  IdentificationObjects identification_;
  int32_t max_speed_;
  cia402::PowerState state_ = cia402::PowerState::kSwitchOnDisabled;
  uint16_t control_word_ = 0;
  int32_t target_position_ = 0;
  int32_t position_ = 0;
};

// Reads the member "max_speed" of the slave's object (path in where).
std::unique_ptr<SlaveDevice> MakeSingleAxisServo(const nlohmann::json& params,
                                                 const std::string& where, Identity identity);

}  // namespace zsim
