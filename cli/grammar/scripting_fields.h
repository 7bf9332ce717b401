// What the scripting commands (params, wait, sleep, expect, record, fault-reset, sdo read of a
// list) and the options they add to others (run --check, move --record) carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexo_cli {

// An object as a command line names it: INDEX:SUB:SIZE, SIZE 1, 2, 4, 8 or "text", or INDEX:SUB
// of an object the object table knows, which then gives its size and sign. A profile object
// (0x6000-0x67FF) is axis 1's; the command's axis moves it to that axis's range.
struct SizedObject {
  uint16_t index = 0;
  uint8_t sub = 0;
  int32_t size = 4;
  bool text = false;
  bool typed = false;  // size, sign and name from the object table
  bool is_signed = false;

  bool operator==(const SizedObject&) const = default;
};

// What expect compares: a value, a range, or a name (of a power state or an AL state).
struct Expectation {
  std::string what;  // "position", "state", ... or "" for an object
  std::optional<SizedObject> object;
  std::optional<int64_t> low;  // a value is a range whose ends are equal
  std::optional<int64_t> high;
  std::string name;     // for state and al-state
  std::string written;  // the expected value as written, for messages
};

struct ScriptingFields {
  std::vector<SizedObject> objects;  // params save extras, sdo read list
  bool force = false;                // params load: another product's file
  bool exit_code = false;            // params diff: status 1 when something differs
  std::string condition;             // wait
  std::optional<int64_t> position;   // wait position=N
  int32_t window = 10;               // wait: position window or velocity threshold
  uint32_t sleep_ms = 0;             // sleep
  Expectation expectation;           // expect
  std::string out_file;              // record --out, move --record
  std::string plot_file;             // record --plot, move --plot
  bool check_only = false;           // run --check
};

}  // namespace vexo_cli
