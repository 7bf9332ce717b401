/*
 * Reads the drive's options from JSON onto a structure that starts out holding the defaults, so a
 * key the file omits keeps its default. Each option has its own block, with the value's JSON path
 * carried along so that an error can name the exact spot. The profile is read before strict_enable
 * and halt_resumes_move, because it presets both. Axis numbers run from 1 to 6 in the file and in
 * the fault and trace lists, but from 0 to 5 as indexes of the stuck and switches arrays.
 */
#include "sim/model/six_axis_drive/six_axis_drive_options.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "sim/model/configuration/config_document.h"
#include "sim/model/configuration/config_fields.h"

namespace zsim {
namespace {

using nlohmann::json;

// Bounds positions on both sides, which makes the range symmetric: its low end is -2147483647, one
// above the smallest 32-bit signed integer.
constexpr double kPositionRange = 2147483647.0;
constexpr std::size_t kMaxInjectedFaults = 256;

// Reads axis numbers in the order given and refuses repeats: [3, 1, 3] fails at element 2. An
// empty array gives an empty list, which stuck_axes accepts and the trace option refuses for
// itself.
std::vector<int> AxisList(const json& value, const std::string& path) {
  std::vector<int> axes;
  const json& list = RequireArray(value, path);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int axis = static_cast<int>(ReadInteger(list[i], ElementPath(path, i), 1, 6));
    if (std::find(axes.begin(), axes.end(), axis) != axes.end()) {
      FailAt(ElementPath(path, i), "axis " + std::to_string(axis) + " is listed twice");
    }
    axes.push_back(axis);
  }
  return axes;
}

// Lays the given switch settings over what s already holds. For the two limits and the home switch
// an absent key keeps the present value and null removes the switch; the checks at the end run on
// the merged result, so a given value can clash with a default.
void ParseSwitches(const json& value, const std::string& path, AxisSwitches& s) {
  RequireObjectWithKeys(value, path,
                        {"negative_limit", "positive_limit", "home_switch", "end_stops"});
  if (value.contains("negative_limit")) {
    const json& v = value["negative_limit"];
    s.has_negative_limit = !v.is_null();
    if (s.has_negative_limit) {
      s.negative_limit =
          ReadNumber(v, MemberPath(path, "negative_limit"), -kPositionRange, kPositionRange);
    }
  }
  if (value.contains("positive_limit")) {
    const json& v = value["positive_limit"];
    s.has_positive_limit = !v.is_null();
    if (s.has_positive_limit) {
      s.positive_limit =
          ReadNumber(v, MemberPath(path, "positive_limit"), -kPositionRange, kPositionRange);
    }
  }
  if (value.contains("home_switch")) {
    const json& v = value["home_switch"];
    const std::string at = MemberPath(path, "home_switch");
    s.has_home_switch = !v.is_null();
    if (s.has_home_switch) {
      if (!v.is_array() || v.size() != 2) FailAt(at, "expected [low, high] or null");
      s.home_switch_low = ReadNumber(v[0], ElementPath(at, 0), -kPositionRange, kPositionRange);
      s.home_switch_high = ReadNumber(v[1], ElementPath(at, 1), -kPositionRange, kPositionRange);
      // Equal ends pass, so [500, 500] is a band of a single position.
      if (s.home_switch_low > s.home_switch_high) FailAt(at, "low is above high");
    }
  }
  if (value.contains("end_stops")) {
    const json& v = value["end_stops"];
    const std::string at = MemberPath(path, "end_stops");
    // Unlike the switches, the end stops can't be removed: null isn't an array and fails here.
    if (!v.is_array() || v.size() != 2) FailAt(at, "expected [negative, positive]");
    s.end_stop_negative = ReadNumber(v[0], ElementPath(at, 0), -kPositionRange, kPositionRange);
    s.end_stop_positive = ReadNumber(v[1], ElementPath(at, 1), -kPositionRange, kPositionRange);
  }
  // Tested even when the key is absent; equal stops are refused too.
  if (s.end_stop_negative >= s.end_stop_positive) {
    FailAt(MemberPath(path, "end_stops"), "the negative end stop must lie below the positive one");
  }
  if (s.has_negative_limit && s.has_positive_limit && s.negative_limit >= s.positive_limit) {
    FailAt(path, "the negative limit switch must lie below the positive one");
  }
  // A switch placed beyond an end stop could never be reached. Only switches the file places are
  // held to this: narrowed end stops may leave a default switch out of reach on purpose.
  auto require_within_end_stops = [&](bool present, double at, const char* key) {
    // The stops themselves count as inside: with stops at -1000 and 1000, a limit at 1000 passes
    // and one at 1001 fails.
    if (present && value.contains(key) && (at < s.end_stop_negative || at > s.end_stop_positive)) {
      FailAt(MemberPath(path, key),
             "the limit switch lies outside the end stops (" +
                 std::to_string(static_cast<int64_t>(s.end_stop_negative)) + " to " +
                 std::to_string(static_cast<int64_t>(s.end_stop_positive)) + ")");
    }
  };
  require_within_end_stops(s.has_negative_limit, s.negative_limit, "negative_limit");
  require_within_end_stops(s.has_positive_limit, s.positive_limit, "positive_limit");
}

}  // namespace

// Fills a local structure from top to bottom, and a bad value throws, so the caller gets either a
// complete set of options or none.
SixAxisDriveOptions ParseSixAxisDriveOptions(const json& drive, const std::string& path) {
  SixAxisDriveOptions options;
  if (drive.is_null()) return options;
  RequireObjectWithKeys(drive, path,
                        {"profile", "strict_enable", "halt_resumes_move", "stuck_axes",
                         "digital_inputs", "following_window", "servo_lag_ms", "position_noise",
                         "home_offset_sign", "axes", "faults", "trace"});
  if (drive.contains("profile")) {
    // The standard profile brings its own readings of enable and halt; the keys below may still
    // change them one by one.
    const std::string at = MemberPath(path, "profile");
    const json& profile = drive["profile"];
    // Comparing with a JSON value of another type yields false rather than throwing, so a number
    // or null ends up in the error branch. "zs6" changes nothing, as the defaults already select
    // it.
    if (profile == "standard") {
      options.profile = DriveProfile::kStandard;
      options.strict_enable = true;
      options.halt_resumes_move = true;
    } else if (profile != "zs6") {
      FailAt(at, "unknown profile " +
                     (profile.is_string() ? QuoteForMessage(profile.get<std::string>())
                                          : profile.dump()) +
                     " (expected \"zs6\" or \"standard\")");
    }
  }
  if (drive.contains("strict_enable")) {
    options.strict_enable = ReadBool(drive["strict_enable"], MemberPath(path, "strict_enable"));
  }
  if (drive.contains("halt_resumes_move")) {
    options.halt_resumes_move =
        ReadBool(drive["halt_resumes_move"], MemberPath(path, "halt_resumes_move"));
  }
  if (drive.contains("stuck_axes")) {
    for (int axis : AxisList(drive["stuck_axes"], MemberPath(path, "stuck_axes"))) {
      options.stuck[static_cast<std::size_t>(axis - 1)] = true;
    }
  }
  if (drive.contains("digital_inputs")) {
    const std::string at = MemberPath(path, "digital_inputs");
    const json& list = RequireArray(drive["digital_inputs"], at);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto input = ReadInteger(list[i], ElementPath(at, i), 12, 15);
      // Input n becomes bit n: [12, 14] gives 0x1000 | 0x4000 = 0x5000. A repeated input sets the
      // same bit again and changes nothing.
      options.digital_inputs = static_cast<uint16_t>(options.digital_inputs | (1u << input));
    }
  }
  if (drive.contains("following_window")) {
    options.following_window = static_cast<uint32_t>(ReadInteger(
        drive["following_window"], MemberPath(path, "following_window"), 0, 0xFFFFFFFF));
  }
  if (drive.contains("servo_lag_ms")) {
    options.servo_lag_ms =
        ReadNumber(drive["servo_lag_ms"], MemberPath(path, "servo_lag_ms"), 0, 655.35);
  }
  if (drive.contains("position_noise")) {
    options.position_noise =
        ReadNumber(drive["position_noise"], MemberPath(path, "position_noise"), 0, 1e6);
  }
  if (drive.contains("home_offset_sign")) {
    const std::string at = MemberPath(path, "home_offset_sign");
    options.home_offset_sign = static_cast<int>(ReadInteger(drive["home_offset_sign"], at, -1, 1));
    // The range -1 to 1 still includes 0, which gives no sign, hence the separate test.
    if (options.home_offset_sign == 0) FailAt(at, "expected 1 or -1");
  }
  if (drive.contains("axes")) {
    const std::string at = MemberPath(path, "axes");
    const json& axes = drive["axes"];
    if (!axes.is_object()) {
      FailAt(at, std::string("expected an object keyed by axis \"1\" to \"6\", found ") +
                     axes.type_name());
    }
    for (const auto& [key, value] : axes.items()) {
      // A valid key is one character from '1' to '6', so "", "7" and "01" are refused and key[0] -
      // '1' below stays within 0 to 5.
      if (key.size() != 1 || key[0] < '1' || key[0] > '6') {
        FailAt(MemberPath(at, key), "unknown axis (axes are \"1\" to \"6\")");
      }
      ParseSwitches(value, MemberPath(at, key),
                    options.switches[static_cast<std::size_t>(key[0] - '1')]);
    }
  }
  if (drive.contains("faults")) {
    const std::string at = MemberPath(path, "faults");
    const json& list = RequireArray(drive["faults"], at);
    if (list.size() > kMaxInjectedFaults) {
      FailAt(at, "more than " + std::to_string(kMaxInjectedFaults) + " faults");
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string item = ElementPath(at, i);
      RequireObjectWithKeys(list[i], item, {"axis", "cycle", "code", "warning"});
      // operator[] on a const JSON object requires the key to exist, so presence has to be settled
      // before the reads below.
      for (const char* key : {"axis", "cycle", "code"}) {
        if (!list[i].contains(key)) FailAt(MemberPath(item, key), "missing");
      }
      InjectedFault fault;
      fault.axis = static_cast<int>(ReadInteger(list[i]["axis"], MemberPath(item, "axis"), 1, 6));
      fault.cycle = static_cast<uint64_t>(ReadInteger(list[i]["cycle"], MemberPath(item, "cycle"),
                                                      0, std::numeric_limits<int64_t>::max()));
      fault.code =
          static_cast<uint16_t>(ReadInteger(list[i]["code"], MemberPath(item, "code"), 1, 0xFFFF));
      if (list[i].contains("warning")) {
        fault.warning = ReadBool(list[i]["warning"], MemberPath(item, "warning"));
      }
      options.faults.push_back(fault);
    }
    // Puts the faults in order of cycle, whatever order the file uses. Being stable, the sort
    // keeps faults of one cycle in file order: cycles 50, 10, 50 become 10, then the first 50,
    // then the second.
    std::stable_sort(
        options.faults.begin(), options.faults.end(),
        [](const InjectedFault& a, const InjectedFault& b) { return a.cycle < b.cycle; });
  }
  if (drive.contains("trace")) {
    const std::string at = MemberPath(path, "trace");
    const json& trace = drive["trace"];
    RequireObjectWithKeys(trace, at, {"file", "axes"});
    if (!trace.contains("file")) FailAt(MemberPath(at, "file"), "missing");
    if (!trace["file"].is_string() || trace["file"].get<std::string>().empty()) {
      FailAt(MemberPath(at, "file"), "expected the name of the CSV file to write");
    }
    TraceOptions t;
    t.file = trace["file"].get<std::string>();
    t.axes = trace.contains("axes") ? AxisList(trace["axes"], MemberPath(at, "axes"))
                                    : std::vector<int>{1};
    // An explicit [] arrives here empty, whereas a missing key has already become axis 1.
    if (t.axes.empty()) FailAt(MemberPath(at, "axes"), "names no axis");
    options.trace = std::move(t);
  }
  return options;
}

}  // namespace zsim
