// What the commands that check, record and keep a drive's settings in a sequence carry, beside the
// motion commands' fields of Command, and the options they add to others.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cia402/cia402.h"
#include "cli/drive_io/sized_object.h"

namespace vexo_cli {

// What expect compares: a value, a range, or a name (of a power state or an AL state).
struct Expectation {
  std::string what;  // "position", "state", ... or "" for an object
  std::optional<SizedObject> object;
  std::optional<int64_t> low;  // a value is a range whose ends are equal
  std::optional<int64_t> high;
  std::optional<cia402::PowerState> power_state;  // for state
  std::string name;                               // for al-state
  std::string written;                            // the expected value as written, for messages
};

// A wait condition: a status bit (or not-BIT), position=N, or velocity-zero.
struct WaitCondition {
  enum class Kind { kBitSet, kBitClear, kPosition, kVelocityZero };
  Kind kind = Kind::kBitSet;
  uint16_t mask = 0;
  int64_t position = 0;
};

struct ScriptingFields {
  std::vector<SizedObject> objects;  // params save extras, sdo read list
  bool force = false;                // params load: another product's file
  bool exit_code = false;            // params diff: status 1 when something differs
  std::string condition;             // wait: as written, for messages
  WaitCondition wait_condition;      // wait: what it means
  int32_t window = 10;               // wait: position window or velocity threshold
  uint32_t sleep_ms = 0;             // sleep
  Expectation expectation;           // expect
  std::string out_file;              // record --out, move --record
  std::string plot_file;             // record --plot, move --plot
  bool check_only = false;           // run --check
};

}  // namespace vexo_cli
