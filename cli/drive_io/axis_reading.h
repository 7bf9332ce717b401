// What the panel's refresh shows for an axis, read once: the AL state of its slave in the panel's
// words and, for a drive axis, the status word and the command and feedback position and velocity.
// The values the drive maps into its input image (status word, position actual, velocity actual)
// come from one copy of the axis's input record, so they belong to one bus cycle; the demand
// values, which are not mapped, are read by SDO right after.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/drive_io/axis_ref.h"
#include "cli/drive_io/image_sample.h"
#include "drive/six_axis_drive.h"

namespace vexo_cli {

struct AxisReading {
  AxisRef axis;
  std::optional<int32_t> slave;  // none: "Invalid Axis"
  std::string al_state;
  // Drive axes only; a read that failed stays empty and its panel text is in failures.
  std::optional<uint16_t> status_word;
  std::optional<int32_t> command_position;
  std::optional<int32_t> feedback_position;
  std::optional<int32_t> command_velocity;
  std::optional<int32_t> feedback_velocity;
  std::vector<std::string> failures;
};

// The axis numbers that the SDK's motion layer reports (at most 64).
std::vector<int32_t> SdkAxisList();
// The AL state value of a slave in the panel's words ("OP", "SafeOP(Error)", ...).
std::string AlStateOfSlave(int32_t slave);

AxisReading ReadAxis(const SixAxisDrive& drive, const AxisRef& axis);

// "status word 0x0237: Operation enabled": the word and the power state it shows.
std::string StatusPhrase(uint16_t status);

nlohmann::ordered_json ToJson(const AxisReading& reading);

}  // namespace vexo_cli
