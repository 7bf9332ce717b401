/*
 * Turns JSON text into a SimConfig and stops at the first error with an exception that names the
 * source and the JSON path. LoadConfigFile passes a file's text to ParseConfigText, which parses
 * it and hands the tree to ParseConfig; that calls one helper for each part and gives it the path
 * for its messages. Slaves are read before axes, because an axis is checked against the topology
 * and bound to an index in it. Members left out keep the initial values of the structs, except the
 * slave and axis lists, which then come from the built-in text.
 */
#include "sim/model/configuration/sim_config.h"

#include <limits>

#include "sim/model/configuration/config_document.h"
#include "sim/model/configuration/config_error.h"
#include "sim/model/configuration/config_fields.h"

namespace zsim {
namespace {

// The two lists here also stand in for those a file leaves out. The scalar members do not: a file
// without "cycle_us" gets its 1000 from the initializer in SimConfig, so a value changed here has
// to be changed there too if the two are to agree.
constexpr const char* kDefaultConfig = R"({
  "mode": "realtime",
  "cycle_us": 1000,
  "sdo_latency_cycles": 3,
  "sdo_timeout_ms": 1000,
  "al_timeout_ms": 2000,
  "slaves": [
    { "type": "io" },
    { "type": "servo" },
    { "type": "servo" },
    { "type": "six_axis_drive" }
  ],
  "axes": [0, 1]
})";

// Bounds on the lists of a file, so that a file cannot make the controller take memory or cycle
// time without end.
constexpr std::size_t kMaxSlaves = 512;
// Applies to each list on its own: one slave may have 256 aborts and 256 time-outs.
constexpr std::size_t kMaxSdoFaultsPerList = 256;
constexpr uint32_t kMaxAbortCode = 0x7FFFFFFF;

// Kept in 64 bits to serve as bounds for ReadInteger, whose result is narrowed to 32 bits
// afterwards.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// No return follows the last line: the function relies on FailAt not returning, as do the other
// readers that end a chain of choices with it.
AlState ReadAlState(const nlohmann::json& value, const std::string& path) {
  const std::string name = ReadString(value, path);
  if (name == "init") return AlState::kInit;
  if (name == "preop") return AlState::kPreOp;
  if (name == "safeop") return AlState::kSafeOp;
  if (name == "op") return AlState::kOp;
  FailAt(path, "unknown AL state " + QuoteForMessage(name) +
                   " (expected \"init\", \"preop\", \"safeop\" or \"op\")");
}

SdoDirection ReadDirection(const nlohmann::json& value, const std::string& path) {
  const std::string name = ReadString(value, path);
  if (name == "read") return SdoDirection::kRead;
  if (name == "write") return SdoDirection::kWrite;
  if (name == "both") return SdoDirection::kBoth;
  FailAt(path, "unknown direction " + QuoteForMessage(name) +
                   " (expected \"read\", \"write\" or \"both\")");
}

// Serves both fault lists. With with_code set, each entry needs a non-zero abort code; without it,
// "code" is not among the listed keys and abort_code stays 0.
std::vector<SdoFault> ReadSdoFaults(const nlohmann::json& value, const std::string& path,
                                    bool with_code) {
  RequireArray(value, path);
  if (value.size() > kMaxSdoFaultsPerList) {
    FailAt(path, "more than " + std::to_string(kMaxSdoFaultsPerList) + " entries");
  }
  std::vector<SdoFault> faults;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::string item_path = ElementPath(path, i);
    const nlohmann::json& item = value[i];
    if (with_code) {
      RequireObjectWithKeys(item, item_path, {"index", "sub", "direction", "code"});
    } else {
      RequireObjectWithKeys(item, item_path, {"index", "sub", "direction"});
    }
    // Being in the key list does not make a member required, so one without a default is tested by
    // hand. The test has to precede item["index"], since looking up an absent key in a const
    // object is undefined.
    if (!item.contains("index")) FailAt(item_path, "\"index\" is missing");
    SdoFault fault;
    fault.index = static_cast<uint16_t>(
        ReadInteger(item["index"], MemberPath(item_path, "index"), 0, 0xFFFF));
    // Without "sub" the field stays at kAnySubIndex, -1, which lies outside the accepted 0 to 255
    // and so cannot be mistaken for a real sub-index.
    if (item.contains("sub")) {
      fault.sub = static_cast<int>(ReadInteger(item["sub"], MemberPath(item_path, "sub"), 0, 0xFF));
    }
    if (item.contains("direction")) {
      fault.direction = ReadDirection(item["direction"], MemberPath(item_path, "direction"));
    }
    if (with_code) {
      if (!item.contains("code")) FailAt(item_path, "\"code\" (the CoE abort code) is missing");
      const std::string code_path = MemberPath(item_path, "code");
      fault.abort_code = ReadU32(item["code"], code_path);
      if (fault.abort_code == 0) FailAt(code_path, "an abort code is never 0");
      // 0x7FFFFFFF is the last value that stays positive as a signed 32-bit integer; 0x80000000
      // would become -2147483648.
      if (fault.abort_code > kMaxAbortCode) {
        FailAt(code_path,
               "abort codes from 0x80000000 up would read as the SDK's own negative error codes");
      }
    }
    faults.push_back(fault);
  }
  return faults;
}

SlaveFaults ReadSlaveFaults(const nlohmann::json& value, const std::string& path) {
  RequireObjectWithKeys(value, path,
                        {"max_state", "error_flag", "no_buffer", "drop_out_after_cycles",
                         "outputs_lost_after_cycles", "sdo_aborts", "sdo_timeouts"});
  SlaveFaults faults;
  if (value.contains("max_state")) {
    faults.max_state = ReadAlState(value["max_state"], MemberPath(path, "max_state"));
  }
  if (value.contains("error_flag")) {
    faults.error_flag = ReadBool(value["error_flag"], MemberPath(path, "error_flag"));
  }
  if (value.contains("no_buffer")) {
    const std::string where = MemberPath(path, "no_buffer");
    const std::string which = ReadString(value["no_buffer"], where);
    // "both" passes both tests and sets both flags. The flags start out false, so if neither is
    // set here the name was unknown.
    if (which == "in" || which == "both") faults.no_input_buffer = true;
    if (which == "out" || which == "both") faults.no_output_buffer = true;
    if (!faults.no_input_buffer && !faults.no_output_buffer) {
      FailAt(where, "unknown buffer " + QuoteForMessage(which) +
                        " (expected \"in\", \"out\" or \"both\")");
    }
  }
  // An absent member leaves the optional empty, while 0 is a value of its own. The upper bound is
  // the int64_t maximum, so the cast to unsigned keeps the number as it is.
  if (value.contains("drop_out_after_cycles")) {
    faults.drop_out_after_cycles = static_cast<uint64_t>(
        ReadInteger(value["drop_out_after_cycles"], MemberPath(path, "drop_out_after_cycles"), 0,
                    std::numeric_limits<int64_t>::max()));
  }
  if (value.contains("outputs_lost_after_cycles")) {
    faults.outputs_lost_after_cycles = static_cast<uint64_t>(ReadInteger(
        value["outputs_lost_after_cycles"], MemberPath(path, "outputs_lost_after_cycles"), 0,
        std::numeric_limits<int64_t>::max()));
  }
  if (value.contains("sdo_aborts")) {
    faults.sdo_aborts = ReadSdoFaults(value["sdo_aborts"], MemberPath(path, "sdo_aborts"), true);
  }
  if (value.contains("sdo_timeouts")) {
    faults.sdo_timeouts =
        ReadSdoFaults(value["sdo_timeouts"], MemberPath(path, "sdo_timeouts"), false);
  }
  return faults;
}

// Only the fields named in the file are set. An absent key leaves its optional empty, so an
// explicit 0 can still be told from no override.
IdentityOverride ReadIdentity(const nlohmann::json& value, const std::string& path) {
  RequireObjectWithKeys(value, path, {"vendor_id", "product_code", "revision", "serial"});
  IdentityOverride identity;
  auto read = [&](const char* key, std::optional<uint32_t>& field) {
    if (value.contains(key)) field = ReadU32(value[key], MemberPath(path, key));
  };
  read("vendor_id", identity.vendor_id);
  read("product_code", identity.product_code);
  read("revision", identity.revision);
  read("serial", identity.serial);
  return identity;
}

// Reads the members that all slave types share. For the type's own members it checks only the
// keys; their values are left to the device, as MakeIoModule does with "inputs". The caller fills
// params.
SlaveConfig ReadSlave(const nlohmann::json& value, const std::string& path) {
  // Tested before contains, which answers false for anything but an object: the entry 5 would
  // otherwise be reported as lacking its "type".
  if (!value.is_object())
    FailAt(path, std::string("expected an object, found ") + value.type_name());
  if (!value.contains("type")) {
    FailAt(path, "\"type\" is missing (\"io\", \"servo\" or \"six_axis_drive\")");
  }
  SlaveConfig slave;
  const std::string type_path = MemberPath(path, "type");
  // The type is read first because it decides which keys are listed: "max_speed" belongs to a
  // servo, "loopback" to an I/O module.
  const std::string type = ReadString(value["type"], type_path);
  // Each kind of device reads its own members; the rest belong to the network.
  if (type == "io") {
    slave.type = SlaveType::kIo;
    RequireObjectWithKeys(value, path, {"type", "identity", "faults", "inputs", "loopback"});
  } else if (type == "servo") {
    slave.type = SlaveType::kServo;
    RequireObjectWithKeys(value, path, {"type", "identity", "faults", "max_speed"});
  } else if (type == "six_axis_drive") {
    slave.type = SlaveType::kSixAxisDrive;
    RequireObjectWithKeys(value, path, {"type", "identity", "faults", "drive"});
  } else {
    FailAt(type_path, "unknown slave type " + QuoteForMessage(type) +
                          " (expected \"io\", \"servo\" or \"six_axis_drive\")");
  }
  if (value.contains("identity")) {
    slave.identity = ReadIdentity(value["identity"], MemberPath(path, "identity"));
  }
  if (value.contains("faults")) {
    slave.faults = ReadSlaveFaults(value["faults"], MemberPath(path, "faults"));
  }
  // Holds just the JSON path at this point; ParseConfig puts the source in front of it.
  slave.where = path;
  return slave;
}

// An axis is a bare number (it takes the next single-axis servo of the topology that no other
// axis names, or none when there is no servo left) or {"axis": n, "slave": i} (i a servo's index,
// or null for an axis without a slave).
std::vector<AxisConfig> ReadAxes(const nlohmann::json& value, const std::string& path,
                                 const std::vector<SlaveConfig>& slaves) {
  // Works in two passes: the first reads the entries and lets those with a "slave" claim their
  // servos, the second hands the remaining servos to the bare numbers. With servos at 1 and 2, the
  // list [0, {"axis": 1, "slave": 1}] gives slave 1 to axis 1 and slave 2 to axis 0. A single pass
  // would give slave 1 to axis 0 and then refuse the second entry.
  RequireArray(value, path);
  std::vector<AxisConfig> axes;
  std::vector<bool> servo_taken(slaves.size(), false);
  std::vector<bool> bare(value.size(), false);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::string item_path = ElementPath(path, i);
    const nlohmann::json& item = value[i];
    AxisConfig axis;
    if (item.is_object()) {
      RequireObjectWithKeys(item, item_path, {"axis", "slave"});
      if (!item.contains("axis")) FailAt(item_path, "\"axis\" is missing");
      axis.axis =
          static_cast<uint8_t>(ReadInteger(item["axis"], MemberPath(item_path, "axis"), 0, 255));
      // With "slave" absent or null the axis keeps kNoSlave, and as bare stays false for it, the
      // second pass does not give it a servo either.
      if (item.contains("slave") && !item["slave"].is_null()) {
        const std::string slave_path = MemberPath(item_path, "slave");
        // The upper bound keeps the later cast to int lossless. The comparison with the topology
        // must come before slaves and servo_taken are indexed.
        const int64_t slave = ReadInteger(item["slave"], slave_path, 0, kInt32Max);
        if (slave >= static_cast<int64_t>(slaves.size())) {
          FailAt(slave_path, "there is no slave " + std::to_string(slave));
        }
        if (slaves[static_cast<std::size_t>(slave)].type != SlaveType::kServo) {
          FailAt(slave_path, "slave " + std::to_string(slave) +
                                 " is not a single-axis servo; the motion layer drives only those");
        }
        if (servo_taken[static_cast<std::size_t>(slave)]) {
          FailAt(slave_path, "slave " + std::to_string(slave) + " already carries another axis");
        }
        servo_taken[static_cast<std::size_t>(slave)] = true;
        axis.slave = static_cast<int>(slave);
      }
    } else {
      axis.axis = static_cast<uint8_t>(ReadInteger(item, item_path, 0, 255));
      bare[i] = true;
    }
    // This also bounds the list: there are 256 axis numbers, so a 257th entry must repeat one and
    // fails here.
    for (const AxisConfig& earlier : axes) {
      if (earlier.axis == axis.axis) {
        FailAt(item_path, "axis " + std::to_string(axis.axis) + " is listed twice");
      }
    }
    axes.push_back(axis);
  }
  // The position only moves forward, past other devices and servos already taken. With the
  // built-in topology, axes 0 and 1 get slaves 1 and 2; a third bare axis would run the position
  // to 4, the end of the list, and keep kNoSlave.
  std::size_t next_servo = 0;
  for (std::size_t i = 0; i < axes.size(); ++i) {
    if (!bare[i]) continue;
    while (next_servo < slaves.size() &&
           (slaves[next_servo].type != SlaveType::kServo || servo_taken[next_servo])) {
      ++next_servo;
    }
    if (next_servo < slaves.size()) {
      axes[i].slave = static_cast<int>(next_servo);
      servo_taken[next_servo] = true;
    }
  }
  return axes;
}

NetworkFaults ReadNetworkFaults(const nlohmann::json& value, const std::string& path) {
  RequireObjectWithKeys(value, path, {"load_device_error", "op_refused_error", "scan_count"});
  NetworkFaults faults;
  auto read = [&](const char* key, std::optional<int32_t>& field) {
    if (value.contains(key)) {
      field = static_cast<int32_t>(
          ReadInteger(value[key], MemberPath(path, key), kInt32Min, kInt32Max));
    }
  };
  read("load_device_error", faults.load_device_error);
  read("op_refused_error", faults.op_refused_error);
  read("scan_count", faults.scan_count);
  // An empty optional does not equal 0, so an absent member passes and an explicit 0 is refused.
  // scan_count has no such test and may be 0.
  if (faults.load_device_error == 0) {
    FailAt(MemberPath(path, "load_device_error"), "a failure is never reported with code 0");
  }
  if (faults.op_refused_error == 0) {
    FailAt(MemberPath(path, "op_refused_error"), "a failure is never reported with code 0");
  }
  return faults;
}

}  // namespace

// Points to a string literal, which lives as long as the program; the caller has nothing to free.
const char* DefaultConfigText() {
  return kDefaultConfig;
}

SimConfig ParseConfig(nlohmann::json root, const std::string& source) {
  try {
    const std::string path;  // members of the top level are named without a prefix
    RequireObjectWithKeys(root, path,
                          {"mode", "cycle_us", "sdo_latency_cycles", "sdo_timeout_ms",
                           "al_timeout_ms", "slaves", "axes", "faults"});
    SimConfig config;
    if (root.contains("mode")) {
      const std::string mode_path = MemberPath(path, "mode");
      const std::string mode = ReadString(root["mode"], mode_path);
      if (mode == "realtime") {
        config.mode = BusMode::kRealtime;
      } else if (mode == "stepped") {
        config.mode = BusMode::kStepped;
      } else {
        FailAt(mode_path,
               "unknown mode " + QuoteForMessage(mode) + " (expected \"realtime\" or \"stepped\")");
      }
    }
    // The bounds, 0.1 ms to 100 ms, fit into uint32_t, so the cast loses nothing; the same holds
    // for the three ranges below.
    if (root.contains("cycle_us")) {
      config.cycle_micros = static_cast<uint32_t>(
          ReadInteger(root["cycle_us"], MemberPath(path, "cycle_us"), 100, 100000));
    }
    if (root.contains("sdo_latency_cycles")) {
      config.sdo_latency_cycles = static_cast<uint32_t>(
          ReadInteger(root["sdo_latency_cycles"], MemberPath(path, "sdo_latency_cycles"), 1, 1000));
    }
    if (root.contains("sdo_timeout_ms")) {
      config.sdo_timeout_ms = static_cast<uint32_t>(
          ReadInteger(root["sdo_timeout_ms"], MemberPath(path, "sdo_timeout_ms"), 1, 600000));
    }
    if (root.contains("al_timeout_ms")) {
      config.al_timeout_ms = static_cast<uint32_t>(
          ReadInteger(root["al_timeout_ms"], MemberPath(path, "al_timeout_ms"), 1, 600000));
    }
    // A file that leaves out the topology or the axis list keeps the built-in ones, so that a
    // file holding only, say, the mode still shows the usual network.
    static const nlohmann::json defaults = nlohmann::json::parse(kDefaultConfig);
    // Each slave's object moves into its configuration for the device to read; a parsed tree is
    // never copied, which would recurse once per level of nesting.
    nlohmann::json slaves;
    if (root.contains("slaves")) {
      slaves = std::move(root["slaves"]);
    } else {
      // Has to be a copy: defaults is shared by later calls, and the loop below moves the objects
      // out of the list it works on.
      slaves = defaults["slaves"];
    }
    // Binds to the list inside the tree without copying it. A file that gives only "slaves" gets
    // the built-in axes 0 and 1, matched to its own servos; an axis that finds no servo is kept
    // without a slave.
    const nlohmann::json& axes_value = root.contains("axes") ? root["axes"] : defaults["axes"];
    {
      const std::string slaves_path = MemberPath(path, "slaves");
      RequireArray(slaves, slaves_path);
      if (slaves.size() > kMaxSlaves) {
        FailAt(slaves_path, "more than " + std::to_string(kMaxSlaves) + " slaves");
      }
      for (std::size_t i = 0; i < slaves.size(); ++i) {
        // ReadSlave must finish before the move, which leaves the object in the list null. The
        // source is added to where only afterwards: errors from ReadSlave carry the bare path and
        // get the source in the handler below, so it is not named twice. A finished entry reads
        // like "my.json: slaves[2]".
        config.slaves.push_back(ReadSlave(slaves[i], ElementPath(slaves_path, i)));
        config.slaves.back().params = std::move(slaves[i]);
        config.slaves.back().where = source + ": " + config.slaves.back().where;
      }
    }
    config.axes = ReadAxes(axes_value, MemberPath(path, "axes"), config.slaves);
    if (root.contains("faults")) {
      config.faults = ReadNetworkFaults(root["faults"], MemberPath(path, "faults"));
    }
    return config;
  } catch (const ConfigError& error) {
    throw ConfigError(source + ": " + error.what());
  } catch (const nlohmann::json::exception& error) {
    // Not expected after the checks above; still a bad file, never a crash.
    throw ConfigError(source + ": " + error.what());
  }
}

SimConfig ParseConfigText(const std::string& text, const std::string& source) {
  // The document is parsed before ParseConfig is entered, so an error in that step does not pass
  // through the handlers there; this is why the source is handed to both.
  return ParseConfig(ParseConfigDocument(text, source), source);
}

SimConfig LoadConfigFile(const std::string& path) {
  return ParseConfigText(ReadConfigFile(path), path);
}

}  // namespace zsim
