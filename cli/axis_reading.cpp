/*
 * Collects the state of one axis and turns it into JSON. ReadAxis finds the slave and its AL
 * state, then, for an axis of the drive, reads the status word, positions and velocities. A failed
 * read leaves its field empty and adds a text to the failures; ToJson writes the empty field as
 * null.
 */
#include "cli/axis_reading.h"

#include <algorithm>
#include <cstdio>

#include "cli/error_text.h"
#include "panel/al_state_text.h"
#include "panel/status_word_text.h"
#include "sdk/ecat_sdk.h"

namespace vexo_cli {
namespace {

constexpr int32_t kNetwork = 0;
constexpr int32_t kAxisListCapacity = 64;

template <typename T>
nlohmann::ordered_json OrNull(const std::optional<T>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

std::vector<int32_t> SdkAxisList() {
  uint8_t list[kAxisListCapacity] = {};
  int32_t error = 0;
  // The clamp keeps the copy below inside the buffer: a negative count gives an empty list, and
  // one above 64 is cut to 64.
  const int32_t count = std::clamp(ecmGn_GetAxisList(kNetwork, list, kAxisListCapacity, &error), 0,
                                   kAxisListCapacity);
  return std::vector<int32_t>(list, list + count);
}

std::string AlStateOfSlave(int32_t slave) {
  char text[50];
  FormatAlState(ecSlv_GetAlState_A(kNetwork, slave, nullptr), text, sizeof(text));
  return text;
}

std::string StatusWordHex(uint16_t status) {
  char text[8];
  std::snprintf(text, sizeof(text), "0x%04X", static_cast<unsigned>(status));
  return text;
}

std::string PowerStateName(uint16_t status) {
  const std::string described = DescribeStatusWord(status);
  // Without a semicolon, find returns npos and substr keeps the whole text.
  return described.substr(0, described.find(';'));
}

AxisReading ReadAxis(const SixAxisDrive& drive, const AxisRef& axis) {
  AxisReading reading;
  reading.axis = axis;
  // An SDK axis is mapped to its slave by number, while the drive's axes share the drive's one
  // slave index.
  const int32_t slave = axis.sdk ? ecmGn_AxisToSlaveIndex(kNetwork, axis.number, nullptr)
                                 : static_cast<int32_t>(drive.GetSlaveIndex());
  if (slave < 0) {
    reading.al_state = "Invalid Axis";
  } else {
    reading.slave = slave;
    reading.al_state = AlStateOfSlave(slave);
  }
  // The remaining reads go through the drive object, so an SDK axis ends here with those fields
  // empty.
  if (axis.sdk) return reading;

  const int32_t d = axis.number;
  int32_t ErrCode = 0;
  uint16_t MotFlag = 0;
  // Zero means failure for these calls, and the error code is used only then.
  if (drive.StGetMotFlag(d, &MotFlag, &ErrCode) != 0) {
    reading.status_word = MotFlag;
  } else {
    reading.failures.push_back(DriveFailureText("StGetMotFlag", ErrCode));
  }
  // One row per value: which call to make, its selector (0 for command, 1 for feedback) and the
  // member that receives the result.
  struct Read {
    const char* operation;
    bool position;
    int32_t selector;
    std::optional<int32_t> AxisReading::*field;
  };
  static constexpr Read kReads[] = {
      {"StGetPosition", true, 0, &AxisReading::command_position},
      {"StGetPosition", true, 1, &AxisReading::feedback_position},
      {"StGetCurSpeed", false, 0, &AxisReading::command_velocity},
      {"StGetCurSpeed", false, 1, &AxisReading::feedback_velocity},
  };
  for (const Read& read : kReads) {
    int32_t nTemp = 0;
    const int32_t ok = read.position ? drive.StGetPosition(d, read.selector, &nTemp, &ErrCode)
                                     : drive.StGetCurSpeed(d, read.selector, &nTemp, &ErrCode);
    if (ok != 0) {
      // Stored only on success, so the initial 0 is never taken for a reading. A failure does not
      // stop the remaining reads.
      reading.*read.field = nTemp;
    } else {
      reading.failures.push_back(DriveFailureText(read.operation, ErrCode));
    }
  }
  return reading;
}

nlohmann::ordered_json ToJson(const AxisReading& reading) {
  nlohmann::ordered_json json;
  json["axis"] = reading.axis.number;
  json["kind"] = reading.axis.sdk ? "sdk" : "drive";
  json["slave"] = OrNull(reading.slave);
  json["al_state"] = reading.al_state;
  // For an SDK axis the keys below are absent; for a drive axis they are present, with null for a
  // missing value.
  if (reading.axis.sdk) return json;
  if (reading.status_word) {
    json["status_word"] = StatusWordHex(*reading.status_word);
    json["status"] = DescribeStatusWord(*reading.status_word);
  } else {
    json["status_word"] = nullptr;
    json["status"] = nullptr;
  }
  json["command_position"] = OrNull(reading.command_position);
  json["feedback_position"] = OrNull(reading.feedback_position);
  json["command_velocity"] = OrNull(reading.command_velocity);
  json["feedback_velocity"] = OrNull(reading.feedback_velocity);
  return json;
}

}  // namespace vexo_cli
