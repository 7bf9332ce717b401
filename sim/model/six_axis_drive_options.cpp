/*
 * Reads the drive's options from JSON in two layers. The small readers at the top check one
 * value's type and range and throw ConfigError with the value's path; AxisList, ParseSwitches and
 * ParseSixAxisDriveOptions build on them and add the rules that span several values. Options begin
 * as defaults and are overwritten key by key, so omitted keys keep their defaults. The profile
 * must be read before strict_enable and halt_resumes_move, since it can set both.
 */
#include "sim/model/six_axis_drive_options.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sim/model/config_document.h"
#include "sim/model/config_error.h"
#include "sim/model/config_fields.h"

namespace zsim {
namespace {

using nlohmann::json;

// Being [[noreturn]], it can end a branch with no return or break after it, as the failing cases
// of Integer's switch do.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw ConfigError(path + ": " + what);
}

std::string Member(const std::string& path, std::string_view key) {
  return MemberPath(path, key);
}

// Indexes count from 0, so the third fault is reported as faults[2].
std::string Element(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

// Checks that value is an object whose keys all appear in allowed. It doesn't require any of them;
// callers test for mandatory keys such as "file" themselves. A new option therefore has to be
// added to its caller's list, or files that use it are refused.
void RequireObject(const json& value, const std::string& path,
                   std::initializer_list<std::string_view> allowed) {
  if (!value.is_object()) Fail(path, std::string("expected an object, found ") + value.type_name());
  for (const auto& [key, member] : value.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      std::string names;
      for (std::string_view name : allowed) {
        names += (names.empty() ? "\"" : ", \"") + std::string(name) + "\"";
      }
      Fail(Member(path, key), "unknown key (known here: " + names + ")");
    }
  }
}

// A number, or a hexadecimal string such as "0x7305".
int64_t Integer(const json& value, const std::string& path, int64_t min, int64_t max) {
  int64_t number = 0;
  // The unsigned test comes first because is_number_integer() is true for unsigned values too.
  // Read straight into int64_t, 18446744073709551615 would turn into -1 and pass a range of -1 to
  // 1.
  if (value.is_number_unsigned()) {
    const uint64_t raw = value.get<uint64_t>();
    // The cast of max assumes it isn't negative, which holds for the ranges used in this file.
    if (raw > static_cast<uint64_t>(max)) Fail(path, std::to_string(raw) + " is out of range");
    number = static_cast<int64_t>(raw);
  } else if (value.is_number_integer()) {
    number = value.get<int64_t>();
  } else if (value.is_string()) {
    const std::string text = value.get<std::string>();
    switch (ReadHexText(text, false, number)) {
      case HexText::kValue:
        break;
      case HexText::kNotHex:
        Fail(path, QuoteForMessage(text) +
                       " is not an integer (write a number or a string such as \"0x7305\")");
      case HexText::kOutOfRange:
        Fail(path, QuoteForMessage(text) + " is out of range (" + std::to_string(min) + " to " +
                       std::to_string(max) + ")");
    }
  } else {
    // Floating-point values end here as well, even whole ones: 3.0 isn't stored as an integer.
    Fail(path, std::string("expected an integer, found ") + value.type_name());
  }
  // Applies to numbers and hexadecimal strings alike; for unsigned input only the lower bound is
  // still open, as with axis 0.
  if (number < min || number > max) {
    Fail(path, std::to_string(number) + " is out of range (" + std::to_string(min) + " to " +
                   std::to_string(max) + ")");
  }
  return number;
}

double Number(const json& value, const std::string& path, double min, double max) {
  if (!value.is_number()) Fail(path, std::string("expected a number, found ") + value.type_name());
  const double number = value.get<double>();
  // Written as a negated test so that NaN, for which both comparisons are false, is refused too.
  if (!(number >= min && number <= max)) {
    Fail(path, std::to_string(number) + " is out of range (" + std::to_string(min) + " to " +
                   std::to_string(max) + ")");
  }
  return number;
}

bool Bool(const json& value, const std::string& path) {
  if (!value.is_boolean()) {
    Fail(path, std::string("expected true or false, found ") + value.type_name());
  }
  return value.get<bool>();
}

// Hands back the same object it was given, so the reference is valid only as long as value is.
const json& Array(const json& value, const std::string& path) {
  if (!value.is_array()) Fail(path, std::string("expected an array, found ") + value.type_name());
  return value;
}

constexpr double kPositionRange = 2147483647.0;
constexpr std::size_t kMaxInjectedFaults = 256;

// Refuses an axis that is already in the result, so the list never grows past six entries: in [2,
// 5, 2] the error points at element 2.
std::vector<int> AxisList(const json& value, const std::string& path) {
  std::vector<int> axes;
  const json& list = Array(value, path);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int axis = static_cast<int>(Integer(list[i], Element(path, i), 1, 6));
    if (std::find(axes.begin(), axes.end(), axis) != axes.end()) {
      Fail(Element(path, i), "axis " + std::to_string(axis) + " is listed twice");
    }
    axes.push_back(axis);
  }
  return axes;
}

// s comes in with its earlier values, here the defaults, and only the keys present overwrite it.
// null for a limit or the home switch clears its has_ flag and leaves the stored position
// untouched, so code reading a position has to look at the flag first.
void ParseSwitches(const json& value, const std::string& path, AxisSwitches& s) {
  RequireObject(value, path, {"negative_limit", "positive_limit", "home_switch", "end_stops"});
  if (value.contains("negative_limit")) {
    const json& v = value["negative_limit"];
    s.has_negative_limit = !v.is_null();
    if (s.has_negative_limit) {
      s.negative_limit = Number(v, Member(path, "negative_limit"), -kPositionRange, kPositionRange);
    }
  }
  if (value.contains("positive_limit")) {
    const json& v = value["positive_limit"];
    s.has_positive_limit = !v.is_null();
    if (s.has_positive_limit) {
      s.positive_limit = Number(v, Member(path, "positive_limit"), -kPositionRange, kPositionRange);
    }
  }
  if (value.contains("home_switch")) {
    const json& v = value["home_switch"];
    const std::string at = Member(path, "home_switch");
    s.has_home_switch = !v.is_null();
    if (s.has_home_switch) {
      if (!v.is_array() || v.size() != 2) Fail(at, "expected [low, high] or null");
      s.home_switch_low = Number(v[0], Element(at, 0), -kPositionRange, kPositionRange);
      s.home_switch_high = Number(v[1], Element(at, 1), -kPositionRange, kPositionRange);
      if (s.home_switch_low > s.home_switch_high) Fail(at, "low is above high");
    }
  }
  if (value.contains("end_stops")) {
    const json& v = value["end_stops"];
    const std::string at = Member(path, "end_stops");
    // null is refused here, since an axis can lose its switches but not its end stops.
    if (!v.is_array() || v.size() != 2) Fail(at, "expected [negative, positive]");
    s.end_stop_negative = Number(v[0], Element(at, 0), -kPositionRange, kPositionRange);
    s.end_stop_positive = Number(v[1], Element(at, 1), -kPositionRange, kPositionRange);
  }
  // Runs whether or not the file gives end_stops; equal stops fail, as they leave no travel.
  if (s.end_stop_negative >= s.end_stop_positive) {
    Fail(Member(path, "end_stops"), "the negative end stop must lie below the positive one");
  }
  // Compares merged values, so a file that moves only the negative limit can still fail against a
  // positive limit it never mentions. Removing either switch drops the check.
  if (s.has_negative_limit && s.has_positive_limit && s.negative_limit >= s.positive_limit) {
    Fail(path, "the negative limit switch must lie below the positive one");
  }
  // A switch placed beyond an end stop could never be reached. Only switches the file places are
  // held to this: narrowed end stops may leave a default switch out of reach on purpose.
  auto require_within_end_stops = [&](bool present, double at, const char* key) {
    // value.contains(key) is what limits the test to switches given in the file; present skips
    // those given as null. A limit exactly on a stop passes.
    if (present && value.contains(key) && (at < s.end_stop_negative || at > s.end_stop_positive)) {
      Fail(Member(path, key), "the limit switch lies outside the end stops (" +
                                  std::to_string(static_cast<int64_t>(s.end_stop_negative)) +
                                  " to " +
                                  std::to_string(static_cast<int64_t>(s.end_stop_positive)) + ")");
    }
  };
  require_within_end_stops(s.has_negative_limit, s.negative_limit, "negative_limit");
  require_within_end_stops(s.has_positive_limit, s.positive_limit, "positive_limit");
}

}  // namespace

SixAxisDriveOptions ParseSixAxisDriveOptions(const json& drive, const std::string& path) {
  SixAxisDriveOptions options;
  // An explicit null means all defaults and must return before RequireObject, which would refuse
  // it.
  if (drive.is_null()) return options;
  RequireObject(drive, path,
                {"profile", "strict_enable", "halt_resumes_move", "stuck_axes", "digital_inputs",
                 "following_window", "servo_lag_ms", "position_noise", "home_offset_sign", "axes",
                 "faults", "trace"});
  if (drive.contains("profile")) {
    // The standard profile brings its own readings of enable and halt; the keys below may still
    // change them one by one.
    const std::string at = Member(path, "profile");
    const json& profile = drive["profile"];
    // A profile of another JSON type compares unequal to both names without throwing, and dump()
    // can print other types as well as strings, so 7 is reported as unknown profile 7.
    if (profile == "standard") {
      options.profile = DriveProfile::kStandard;
      options.strict_enable = true;
      options.halt_resumes_move = true;
    } else if (profile != "zs6") {
      Fail(at, "unknown profile " + profile.dump() + " (known: \"zs6\", \"standard\")");
    }
  }
  if (drive.contains("strict_enable")) {
    options.strict_enable = Bool(drive["strict_enable"], Member(path, "strict_enable"));
  }
  if (drive.contains("halt_resumes_move")) {
    options.halt_resumes_move = Bool(drive["halt_resumes_move"], Member(path, "halt_resumes_move"));
  }
  if (drive.contains("stuck_axes")) {
    for (int axis : AxisList(drive["stuck_axes"], Member(path, "stuck_axes"))) {
      options.stuck[static_cast<std::size_t>(axis - 1)] = true;
    }
  }
  if (drive.contains("digital_inputs")) {
    const std::string at = Member(path, "digital_inputs");
    const json& list = Array(drive["digital_inputs"], at);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto input = Integer(list[i], Element(at, i), 12, 15);
      // [13, 15] sets bits 13 and 15, giving 0xA000; naming an input twice has no further effect.
      options.digital_inputs = static_cast<uint16_t>(options.digital_inputs | (1u << input));
    }
  }
  if (drive.contains("following_window")) {
    options.following_window = static_cast<uint32_t>(
        Integer(drive["following_window"], Member(path, "following_window"), 0, 0xFFFFFFFF));
  }
  if (drive.contains("servo_lag_ms")) {
    options.servo_lag_ms = Number(drive["servo_lag_ms"], Member(path, "servo_lag_ms"), 0, 655.35);
  }
  if (drive.contains("position_noise")) {
    options.position_noise =
        Number(drive["position_noise"], Member(path, "position_noise"), 0, 1e6);
  }
  if (drive.contains("home_offset_sign")) {
    const std::string at = Member(path, "home_offset_sign");
    options.home_offset_sign = static_cast<int>(Integer(drive["home_offset_sign"], at, -1, 1));
    // Integer can only check a continuous range, so 0 is ruled out separately.
    if (options.home_offset_sign == 0) Fail(at, "expected 1 or -1");
  }
  if (drive.contains("axes")) {
    const std::string at = Member(path, "axes");
    const json& axes = drive["axes"];
    if (!axes.is_object()) {
      Fail(at, std::string("expected an object keyed by axis \"1\" to \"6\", found ") +
                   axes.type_name());
    }
    for (const auto& [key, value] : axes.items()) {
      if (key.size() != 1 || key[0] < '1' || key[0] > '6') {
        Fail(Member(at, key), "unknown axis (axes are \"1\" to \"6\")");
      }
      // Key "3" fills switches[2]. Axes not named keep their default switches.
      ParseSwitches(value, Member(at, key),
                    options.switches[static_cast<std::size_t>(key[0] - '1')]);
    }
  }
  if (drive.contains("faults")) {
    const std::string at = Member(path, "faults");
    const json& list = Array(drive["faults"], at);
    if (list.size() > kMaxInjectedFaults) {
      Fail(at, "more than " + std::to_string(kMaxInjectedFaults) + " faults");
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string item = Element(at, i);
      RequireObject(list[i], item, {"axis", "cycle", "code", "warning"});
      // A missing key has to be caught before list[i]["axis"] and its like, as operator[] on a
      // const object may not be called with an absent key.
      for (const char* key : {"axis", "cycle", "code"}) {
        if (!list[i].contains(key)) Fail(Member(item, key), "missing");
      }
      InjectedFault fault;
      fault.axis = static_cast<int>(Integer(list[i]["axis"], Member(item, "axis"), 1, 6));
      fault.cycle = static_cast<uint64_t>(
          Integer(list[i]["cycle"], Member(item, "cycle"), 0, std::numeric_limits<int64_t>::max()));
      fault.code = static_cast<uint16_t>(Integer(list[i]["code"], Member(item, "code"), 1, 0xFFFF));
      if (list[i].contains("warning")) {
        fault.warning = Bool(list[i]["warning"], Member(item, "warning"));
      }
      options.faults.push_back(fault);
    }
    // Leaves the faults in order of cycle however the file lists them; stability keeps those with
    // equal cycles in file order.
    std::stable_sort(
        options.faults.begin(), options.faults.end(),
        [](const InjectedFault& a, const InjectedFault& b) { return a.cycle < b.cycle; });
  }
  if (drive.contains("trace")) {
    const std::string at = Member(path, "trace");
    const json& trace = drive["trace"];
    RequireObject(trace, at, {"file", "axes"});
    if (!trace.contains("file")) Fail(Member(at, "file"), "missing");
    if (!trace["file"].is_string() || trace["file"].get<std::string>().empty()) {
      Fail(Member(at, "file"), "expected the name of the CSV file to write");
    }
    TraceOptions t;
    t.file = trace["file"].get<std::string>();
    t.axes =
        trace.contains("axes") ? AxisList(trace["axes"], Member(at, "axes")) : std::vector<int>{1};
    // Only an explicit [] can trigger this, because a missing key gives {1}.
    if (t.axes.empty()) Fail(Member(at, "axes"), "names no axis");
    options.trace = std::move(t);
  }
  return options;
}

}  // namespace zsim
