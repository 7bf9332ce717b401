/*
 * Gathers the state of one axis and turns it into JSON. ReadAxis first finds the slave and its AL
 * state; an SDK axis ends there, while a drive axis goes on to its status word, positions and
 * velocities. Those come from an input snapshot where there is one and from single reads
 * otherwise. A failed single read leaves its field empty and adds a text to the failures, so one
 * bad value does not stop the rest. ToJson then writes empty fields as null.
 */
#include "cli/drive_io/axis_reading.h"

#include <algorithm>

#include "cia402/hex_word.h"
#include "cia402/pdo_field.h"
#include "cli/drive_io/error_text.h"
#include "drive/al_state_text.h"
#include "drive/status_word_text.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_network.h"

namespace vexo_cli {
namespace {

using sdk::kAxisListCapacity;
using sdk::kNetwork;

// Both branches name the JSON type because the conditional operator needs a common type. An empty
// optional becomes an explicit null, so the key stays in the output.
template <typename T>
nlohmann::ordered_json OrNull(const std::optional<T>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

std::vector<int32_t> SdkAxisList() {
  uint8_t list[kAxisListCapacity] = {};
  int32_t error = 0;
  // The clamp keeps the count usable as a length: a negative result gives an empty list, and a
  // count above the capacity cannot run past the buffer.
  const int32_t count = std::clamp(ecmGn_GetAxisList(kNetwork, list, kAxisListCapacity, &error), 0,
                                   kAxisListCapacity);
  return std::vector<int32_t>(list, list + count);
}

std::string AlStateOfSlave(int32_t slave) {
  char text[50];
  FormatAlState(ecSlv_GetAlState_A(kNetwork, slave, nullptr), text, sizeof(text));
  return text;
}

std::string StatusPhrase(uint16_t status) {
  return "status word " + cia402::HexWord(status) + ": " + PowerStateOfStatusWord(status);
}

AxisReading ReadAxis(const SixAxisDrive& drive, const AxisRef& axis) {
  AxisReading reading;
  reading.axis = axis;
  // An SDK axis is looked up through the motion layer, whereas every drive axis gets the one slave
  // index of the drive object.
  const int32_t slave = axis.sdk ? ecmGn_AxisToSlaveIndex(kNetwork, axis.number, nullptr)
                                 : static_cast<int32_t>(drive.GetSlaveIndex());
  if (slave < 0) {
    reading.al_state = "Invalid Axis";
  } else {
    reading.slave = slave;
    reading.al_state = AlStateOfSlave(slave);
  }
  // The fields left empty here mean "not applicable", not "failed": no text is added to failures.
  if (axis.sdk) return reading;

  const int32_t axis_number = axis.number;
  int32_t error_code = 0;
  // Describes one read as data: position picks the function, selector is 0 for demand and 1 for
  // feedback, and field says which member of AxisReading receives the value.
  struct Read {
    const char* operation;
    bool position;
    int32_t selector;
    std::optional<int32_t> AxisReading::*field;
  };
  static constexpr Read kDemandReads[] = {
      {"StGetPosition", true, 0, &AxisReading::command_position},
      {"StGetCurSpeed", false, 0, &AxisReading::command_velocity},
  };
  static constexpr Read kFeedbackReads[] = {
      {"StGetPosition", true, 1, &AxisReading::feedback_position},
      {"StGetCurSpeed", false, 1, &AxisReading::feedback_velocity},
  };
  const auto read_by_sdo = [&](const Read& read) {
    int32_t value = 0;
    const int32_t ok = read.position
                           ? drive.StGetPosition(axis_number, read.selector, &value, &error_code)
                           : drive.StGetCurSpeed(axis_number, read.selector, &value, &error_code);
    // The drive calls return non-zero on success. The field is assigned only then, so a failed
    // read stays empty instead of showing 0.
    if (ok != 0) {
      reading.*read.field = value;
    } else {
      reading.failures.push_back(DriveFailureText(read.operation, error_code));
    }
  };
  if (const auto snapshot = SnapshotInputs(drive, axis_number)) {
    reading.status_word = snapshot->status_word;
    reading.feedback_position = snapshot->position_actual;
    reading.feedback_velocity = snapshot->velocity_actual;
  } else {
    // Without an input image every value goes its own way, with the panel's failure texts.
    uint16_t status_word = 0;
    if (drive.StGetMotFlag(axis_number, &status_word, &error_code) != 0) {
      reading.status_word = status_word;
    } else {
      reading.failures.push_back(DriveFailureText("StGetMotFlag", error_code));
    }
    for (const Read& read : kFeedbackReads) read_by_sdo(read);
  }
  // The demand values are read on both paths, after the feedback, so with a snapshot these two are
  // the only values fetched singly.
  for (const Read& read : kDemandReads) read_by_sdo(read);
  return reading;
}

nlohmann::ordered_json ToJson(const AxisReading& reading) {
  nlohmann::ordered_json json;
  json["axis"] = reading.axis.number;
  json["kind"] = reading.axis.sdk ? "sdk" : "drive";
  json["slave"] = OrNull(reading.slave);
  json["al_state"] = reading.al_state;
  // An SDK axis has no status or motion keys at all, while a drive axis has them in every case,
  // null where a read failed. The failure texts are not part of the JSON.
  if (reading.axis.sdk) return json;
  if (reading.status_word) {
    json["status_word"] = cia402::HexWord(*reading.status_word);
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
