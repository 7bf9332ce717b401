// One command of the tool, as the command line or a line of a sequence file gives it: what the
// grammar makes of the words, and what a command's handler takes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands/scripting_fields.h"
#include "cli/drive_io/axis_ref.h"

namespace vexo_cli {

enum class CommandKind {
  kList,
  kState,
  kServo,
  kMove,
  kHome,
  kHalt,
  kQuickStop,
  kProfileRead,
  kProfileWrite,
  kHomingRead,
  kHomingWrite,
  kSdoRead,
  kSdoWrite,
  kWatch,
  kRun,
  kParamsSave,
  kParamsLoad,
  kParamsDiff,
  kWait,
  kSleep,
  kExpect,
  kRecord,
  kFaultReset,
  kSdoReadList,
  kExplain,
  // Not a command: one past the last kind, so that a loop over every kind sees a new one.
  kCount,
};

enum class MoveKind { kRelative, kAbsolute, kVelocity };
enum class WatchFormat { kCsv, kJsonLines };

inline constexpr uint32_t kDefaultMoveTimeoutMs = 60000;
inline constexpr uint32_t kDefaultServoTimeoutMs = 3000;
inline constexpr uint32_t kDefaultWatchPeriodMs = 100;

struct Command {
  CommandKind kind = CommandKind::kList;
  std::string text;  // the command as written, for messages
  bool json = false;

  std::vector<AxisRef> axes;  // one for the axis commands, one or more for watch

  // servo
  bool on = false;
  // move (distance, target position or velocity) and the waits of move and home
  MoveKind move_kind = MoveKind::kAbsolute;
  int32_t value = 0;
  bool wait = false;
  uint32_t timeout_ms = kDefaultMoveTimeoutMs;
  // home, homing write
  std::optional<int32_t> home_method;
  // profile write
  std::optional<int32_t> profile_velocity;
  std::optional<int32_t> profile_acceleration;
  std::optional<int32_t> profile_deceleration;
  std::optional<int32_t> target_velocity;
  // homing write
  std::optional<int32_t> switch_speed;
  std::optional<int32_t> zero_speed;
  std::optional<int32_t> homing_acceleration;
  // sdo
  std::optional<int32_t> sdo_slave;  // another slave than the drive
  std::optional<int32_t> sdo_axis;   // drive axis whose per-axis object is meant
  uint16_t sdo_index = 0;
  uint8_t sdo_sub = 0;
  int32_t sdo_size = 0;
  int64_t sdo_value = 0;
  bool sdo_signed = false;
  // watch
  uint32_t period_ms = kDefaultWatchPeriodMs;
  std::optional<uint32_t> duration_ms;
  WatchFormat format = WatchFormat::kCsv;
  // run; the file of params
  std::string file;
  // explain: the code as a number and as written
  int64_t explain_code = 0;
  std::string explain_text;
  // params, wait, sleep, expect, record, sdo read of a list, run --check, move --record
  ScriptingFields scripting;
};

}  // namespace vexo_cli
