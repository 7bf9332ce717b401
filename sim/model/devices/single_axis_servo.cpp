/*
 * Simulates one servo axis that is driven cycle by cycle through process data and can also be
 * reached through object reads and writes. Each cycle with valid outputs copies the control word
 * and target into members, steps the power state once, moves the position if that state allows it,
 * and then writes the inputs. Object access works on the same members, so a read between cycles
 * shows what the last cycle or the last write left there. The power state gates all motion, and
 * losing valid outputs or leaving Op drops it at once.
 */
#include "sim/model/devices/single_axis_servo.h"

#include <algorithm>

#include "cia402/pdo_field.h"
#include "sim/model/configuration/config_fields.h"

namespace zsim {

using cia402::Command;
using cia402::PowerState;

SingleAxisServo::SingleAxisServo(Identity identity, int32_t max_speed)
    : identity_(identity), identification_(0x00020192, "SERVO-1A"), max_speed_(max_speed) {}

// One transition per cycle, so a state shows for at least one cycle.
void SingleAxisServo::ApplyControlWord() {
  const Command command = cia402::DecodeCommand(control_word_);
  // This servo has no quick-stop ramp: quick stop counts as disable voltage and ends motion in the
  // same cycle, because Cycle moves only in operation enabled.
  const bool to_switch_on_disabled =
      command == Command::kDisableVoltage || command == Command::kQuickStop;
  switch (state_) {
    case PowerState::kSwitchOnDisabled:
      // Enable operation is accepted here too, so a master that simply holds it climbs one state
      // per cycle and is enabled on the third.
      if (command == Command::kShutdown || command == Command::kEnableOperation) {
        state_ = PowerState::kReadyToSwitchOn;
      }
      break;
    case PowerState::kReadyToSwitchOn:
      if (to_switch_on_disabled) {
        state_ = PowerState::kSwitchOnDisabled;
      } else if (command == Command::kSwitchOn || command == Command::kEnableOperation) {
        state_ = PowerState::kSwitchedOn;
      }
      break;
    case PowerState::kSwitchedOn:
      if (to_switch_on_disabled) {
        state_ = PowerState::kSwitchOnDisabled;
      } else if (command == Command::kShutdown) {
        state_ = PowerState::kReadyToSwitchOn;
      } else if (command == Command::kEnableOperation) {
        state_ = PowerState::kOperationEnabled;
      }
      break;
    case PowerState::kOperationEnabled:
      if (to_switch_on_disabled) {
        state_ = PowerState::kSwitchOnDisabled;
      } else if (command == Command::kShutdown) {
        state_ = PowerState::kReadyToSwitchOn;
      } else if (command == Command::kSwitchOn) {
        state_ = PowerState::kSwitchedOn;
      }
      break;
    // A state outside the four handled above has no way onward here, so it falls back to the start
    // of the sequence.
    default:
      state_ = PowerState::kSwitchOnDisabled;
      break;
  }
}

uint16_t SingleAxisServo::StatusWord() const {
  const uint16_t status = cia402::EncodeStatus(state_);
  // Exact equality is enough because the last step in Cycle is cut to the remaining distance and
  // lands on the target.
  if (state_ == PowerState::kOperationEnabled && position_ == target_position_) {
    return static_cast<uint16_t>(status | cia402::sw::kTargetReached);
  }
  return status;
}

void SingleAxisServo::Cycle(const CycleContext& context, std::span<const uint8_t> outputs,
                            std::span<uint8_t> inputs) {
  // Without valid outputs the stored control word and target stay as they were. They cannot cause
  // motion, since the next valid cycle overwrites both before the state is stepped.
  if (context.outputs_valid()) {
    control_word_ = pdo::Load<uint16_t>(outputs.data(), kControlWordOffset);
    target_position_ = pdo::Load<int32_t>(outputs.data(), kTargetPositionOffset);
    ApplyControlWord();
  } else {
    state_ = PowerState::kSwitchOnDisabled;
  }
  if (state_ == PowerState::kOperationEnabled) {
    // The difference is taken in 64 bits because two int32 positions can lie further apart than
    // int32 holds, such as 2'000'000'000 and -2'000'000'000. With a limit of 100, a distance of
    // 250 is covered in steps of 100, 100 and 50.
    const int64_t distance = int64_t{target_position_} - position_;
    position_ += static_cast<int32_t>(std::clamp<int64_t>(distance, -max_speed_, max_speed_));
  }
  // The status is computed after the move, so target reached appears in the same cycle as the
  // position that earns it.
  pdo::Store<uint16_t>(inputs.data(), kStatusWordOffset, StatusWord());
  pdo::Store<int32_t>(inputs.data(), kPositionActualOffset, position_);
}

uint32_t SingleAxisServo::SdoUpload(uint16_t index, uint8_t sub, std::span<uint8_t> data) {
  using namespace cia402;
  if (uint32_t result = 0; identification_.Upload(identity_, index, sub, data, result)) {
    return result;
  }
  // The index is checked before the sub-index, so an unknown object is reported as missing
  // whatever sub-index was asked for.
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
    // After the index check above, only the target position can arrive here.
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
  switch (index) {
    case obj::kControlWord:
      // The written value can be read back but does not step the power state, because Cycle loads
      // the process data over it before ApplyControlWord runs.
      return DownloadInteger(data, control_word_);
    case obj::kTargetPosition:
      return DownloadInteger(data, target_position_);
    default:
      return abort_code::kReadOnly;
  }
}

void SingleAxisServo::OnAlStateChange(AlState from, AlState to) {
  // The drop happens on the state change itself, so power_state() and the status object are right
  // before another Cycle runs.
  if (from == AlState::kOp && to != AlState::kOp) state_ = PowerState::kSwitchOnDisabled;
}

std::unique_ptr<SlaveDevice> MakeSingleAxisServo(const nlohmann::json& params,
                                                 const std::string& where, Identity identity) {
  int32_t max_speed = SingleAxisServo::kDefaultMaxSpeed;
  if (params.contains("max_speed")) {
    // The upper bound fits int32, so the cast loses nothing. The lower bound of 1 keeps the clamp
    // range in Cycle valid and lets an enabled axis make progress.
    max_speed = static_cast<int32_t>(
        ReadInteger(params["max_speed"], MemberPath(where, "max_speed"), 1, 1'000'000'000));
  }
  return std::make_unique<SingleAxisServo>(identity, max_speed);
}

}  // namespace zsim
