/*
 * Simulates a position servo run by a control word and a target position. Each cycle with valid
 * outputs loads both, advances the power state by at most one step, moves towards the target while
 * operation is enabled, then reports status and position. The SDO calls work on the same members
 * between cycles. Invalid outputs and leaving Op both disable the axis but keep its position.
 */
#include "sim/model/single_axis_servo.h"

#include <algorithm>

#include "cia402/pdo_field.h"
#include "sim/model/config_fields.h"

namespace zsim {

using cia402::PowerState;

SingleAxisServo::SingleAxisServo(Identity identity, int32_t max_speed)
    : identity_(identity), identification_(0x00020192, "SERVO-1A"), max_speed_(max_speed) {}

// One transition per cycle, so a state shows for at least one cycle.
void SingleAxisServo::ApplyControlWord() {
  const uint16_t cw = control_word_;
  // The five tests exclude one another. Each mask includes bit 7 but no expected value does, so a
  // control word with bit 7 set matches nothing and the four states named below hold.
  const bool disable_voltage = (cw & 0x82) == 0x00;
  const bool quick_stop = (cw & 0x86) == 0x02;
  const bool shutdown = (cw & 0x87) == 0x06;
  const bool switch_on = (cw & 0x8F) == 0x07;
  const bool enable = (cw & 0x8F) == 0x0F;
  switch (state_) {
    case PowerState::kSwitchOnDisabled:
      // Enable is accepted here too, so a constant 0x000F climbs from switch on disabled to
      // operation enabled in three cycles.
      if (shutdown || enable) state_ = PowerState::kReadyToSwitchOn;
      break;
    case PowerState::kReadyToSwitchOn:
      if (disable_voltage || quick_stop) {
        state_ = PowerState::kSwitchOnDisabled;
      } else if (switch_on || enable) {
        state_ = PowerState::kSwitchedOn;
      }
      break;
    case PowerState::kSwitchedOn:
      if (disable_voltage || quick_stop) {
        state_ = PowerState::kSwitchOnDisabled;
      } else if (shutdown) {
        state_ = PowerState::kReadyToSwitchOn;
      } else if (enable) {
        state_ = PowerState::kOperationEnabled;
      }
      break;
    case PowerState::kOperationEnabled:
      if (disable_voltage || quick_stop) {
        state_ = PowerState::kSwitchOnDisabled;
      } else if (shutdown) {
        state_ = PowerState::kReadyToSwitchOn;
      } else if (switch_on) {
        state_ = PowerState::kSwitchedOn;
      }
      break;
    default:
      state_ = PowerState::kSwitchOnDisabled;
      break;
  }
}

uint16_t SingleAxisServo::StatusWord() const {
  constexpr uint16_t kCommon = cia402::sw::kVoltageEnabled | cia402::sw::kRemote;
  switch (state_) {
    case PowerState::kReadyToSwitchOn:
      return kCommon | 0x0021;
    case PowerState::kSwitchedOn:
      return kCommon | 0x0023;
    case PowerState::kOperationEnabled:
      // Target reached needs exact equality; there is no tolerance window.
      return static_cast<uint16_t>(
          kCommon | 0x0027 | (position_ == target_position_ ? cia402::sw::kTargetReached : 0));
    default:
      return kCommon | 0x0040;
  }
}

void SingleAxisServo::Cycle(const CycleContext& context, std::span<const uint8_t> outputs,
                            std::span<uint8_t> inputs) {
  if (context.outputs_valid()) {
    control_word_ = pdo::Load<uint16_t>(outputs.data(), kControlWordOffset);
    target_position_ = pdo::Load<int32_t>(outputs.data(), kTargetPositionOffset);
    ApplyControlWord();
  } else {
    // The stored control word and target stay, but the axis must climb through the states again
    // once outputs are valid.
    state_ = PowerState::kSwitchOnDisabled;
  }
  if (state_ == PowerState::kOperationEnabled) {
    // Widened first because the difference can exceed 32 bits: from -2,000,000,000 to
    // 2,000,000,000 it is 4,000,000,000.
    const int64_t distance = int64_t{target_position_} - position_;
    // max_speed_ is the largest step per cycle: with 1000 and a distance of 2500 the axis moves
    // 1000, 1000, then 500, without overshoot.
    position_ += static_cast<int32_t>(std::clamp<int64_t>(distance, -max_speed_, max_speed_));
  }
  pdo::Store<uint16_t>(inputs.data(), kStatusWordOffset, StatusWord());
  pdo::Store<int32_t>(inputs.data(), kPositionActualOffset, position_);
}

uint32_t SingleAxisServo::SdoUpload(uint16_t index, uint8_t sub, std::span<uint8_t> data) {
  using namespace cia402;
  if (uint32_t result = 0; identification_.Upload(identity_, index, sub, data, result)) {
    return result;
  }
  // Checked before the sub-index, so an unknown object is reported as missing whatever its
  // sub-index.
  if (index != obj::kControlWord && index != obj::kStatusWord && index != obj::kPositionActual &&
      index != obj::kTargetPosition) {
    return abort_code::kObjectMissing;
  }
  if (sub != 0) return abort_code::kSubIndexMissing;
  switch (index) {
    case obj::kControlWord:
      return UploadInteger(control_word_, data);
    case obj::kStatusWord:
      return UploadInteger(StatusWord(), data);
    case obj::kPositionActual:
      return UploadInteger(position_, data);
    // Only the target position is left after the index check above.
    default:
      return UploadInteger(target_position_, data);
  }
}

uint32_t SingleAxisServo::SdoDownload(uint16_t index, uint8_t sub, std::span<const uint8_t> data) {
  using namespace cia402;
  if (uint32_t result = 0; identification_.Download(index, sub, result)) return result;
  if (index != obj::kControlWord && index != obj::kStatusWord && index != obj::kPositionActual &&
      index != obj::kTargetPosition) {
    return abort_code::kObjectMissing;
  }
  if (sub != 0) return abort_code::kSubIndexMissing;
  // The next cycle with valid outputs reloads both writable values from the output image before
  // the state machine or the motion reads them.
  switch (index) {
    case obj::kControlWord:
      return DownloadInteger(data, control_word_);
    case obj::kTargetPosition:
      return DownloadInteger(data, target_position_);
    default:
      return abort_code::kReadOnly;
  }
}

void SingleAxisServo::OnAlStateChange(AlState from, AlState to) {
  // Disables at once instead of waiting for the next cycle.
  if (from == AlState::kOp && to != AlState::kOp) state_ = PowerState::kSwitchOnDisabled;
}

std::unique_ptr<SlaveDevice> MakeSingleAxisServo(const nlohmann::json& params,
                                                 const std::string& where, Identity identity) {
  int32_t max_speed = SingleAxisServo::kDefaultMaxSpeed;
  if (params.contains("max_speed")) {
    // The lower bound of 1 keeps the clamp range in Cycle ordered; the upper bound fits the
    // int32_t cast.
    max_speed = static_cast<int32_t>(
        ReadInteger(params["max_speed"], MemberPath(where, "max_speed"), 1, 1'000'000'000));
  }
  return std::make_unique<SingleAxisServo>(identity, max_speed);
}

}  // namespace zsim
