// Bad values against every path that writes a drive object: each is refused in the same words,
// and the object in the simulated drive (read from it through the SDK, not through the program)
// keeps its value. A good value through the same path changes it, so the table can fail.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cia402/object_gate.h"
#include "cli/drive_io/network_session.h"
#include "cli/grammar/command_line.h"
#include "cli/program/dispatch.h"
#include "drive/drive_settings.h"
#include "drive/six_axis_drive.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_network.h"
#include "tests/cli/cli_runner.h"
#include "tests/panel/panel_fixture.h"

namespace {

using afx::scripted::ScriptedUi;
using simtest::SimHarness;
using ::testing::HasSubstr;

// The first three run through the command-line tool and the last through the panel. The path also
// decides which range RefusalWords expects.
enum class Path { kSdoWrite, kSettingWrite, kParamsLoad, kPanelWrite };

struct GateCase {
  // Also the GoogleTest name of the case and part of a file name, so it must be unique and use
  // only letters, digits and underscores.
  const char* name;
  Path path;
  // ThroughThePanel compares this by address, so it must point at the constant in drive_settings
  // and not at a copy.
  const drive_settings::DriveSetting* setting;
  // Wider than the 32-bit settings, so that a value outside their range can be stated.
  int64_t value;
  bool refused;
};

void PrintTo(const GateCase& c, std::ostream* os) {
  *os << c.name;
}

// Axis 1's object as the simulated drive holds it, read through the SDK's entry point.
int64_t ObjectInDrive(const cia402::ObjectDescription& object) {
  const SixAxisDrive drive;  // for the drive's station address only
  // Starts at zero so that the upper bytes are clear when the object is shorter than eight bytes.
  uint64_t raw = 0;
  int32_t error = 0;
  ecSlv_ReadCoeSdo(sdk::kNetwork, drive.GetPhysAddr(), object.index, object.sub, 0, object.Size(),
                   &raw, &error);
  EXPECT_EQ(error, 0) << object.name;
  if (!object.IsSigned()) return static_cast<int64_t>(raw);
  // Sign extension from the object's own width. For four bytes holding 0xFFFFFFFB, the sign bit is
  // 0x80000000; the XOR gives 0x7FFFFFFB and the subtraction gives -5. For a positive value the
  // XOR adds the bit and the subtraction takes it off again.
  const uint64_t sign = uint64_t{1} << (object.Size() * 8 - 1);
  return static_cast<int64_t>((raw ^ sign) - sign);
}

// The words every path refuses the value in; the range is what the path carries: the panel's and
// the settings' 32-bit signed values, or the whole object.
std::string RefusalWords(const GateCase& c) {
  const cia402::ObjectDescription& object = c.setting->object;
  if (c.path == Path::kSdoWrite || c.path == Path::kParamsLoad) {
    return cia402::OutsideRangeWords(c.value, object.Lowest(), object.Highest());
  }
  return cia402::OutsideRangeWords(c.value, c.setting->low, c.setting->high);
}

// What one attempt left behind: the complaint, if there was one, and the drive's object on either
// side of it.
struct Outcome {
  std::string said;  // standard error, or the boxes' texts
  int64_t before = 0;
  int64_t after = 0;
  // Set by the panel path only; the tool has no focus, and the test does not look at it there.
  bool focus_on_field = true;
};

// Runs one command line on a session that is already open and returns what it complained of.
// Standard output is collected but not returned.
std::string Run(vexo_cli::NetworkSession& session, const std::vector<std::string>& args,
                bool& succeeded) {
  std::ostringstream out;
  std::ostringstream err;
  vexo_cli::Streams streams{out, err, nullptr, false};
  const vexo_cli::ParseResult parsed =
      vexo_cli::ParseCommandLine(args, vexo_cli::ParseContext::kProgram);
  // A value can be refused while parsing or while executing. Both end in succeeded being false and
  // the text returned, so the caller need not know which stage refused it.
  if (parsed.outcome != vexo_cli::ParseResult::Outcome::kCommand) {
    succeeded = false;
    return parsed.text;
  }
  succeeded =
      vexo_cli::ExecuteCommand(parsed.command, session, streams) == vexo_cli::ExitStatus::kSuccess;
  return err.str();
}

// Sends the value through a tool command, on a session that opens the network itself. The object
// is read before and after while that session is open, and the session is closed before the
// harness goes.
Outcome ThroughTheTool(const GateCase& c) {
  SimHarness sim(SimHarness::DefaultConfig(), clitest::ToolOwnsTheNetwork());
  vexo_cli::NetworkSession session;
  std::ostringstream opening;
  EXPECT_EQ(session.Open("", opening), vexo_cli::ExitStatus::kSuccess) << opening.str();
  const cia402::ObjectDescription& object = c.setting->object;
  Outcome outcome;
  outcome.before = ObjectInDrive(object);
  const std::string value = std::to_string(c.value);
  bool succeeded = false;
  switch (c.path) {
    case Path::kSdoWrite:
      outcome.said = Run(session,
                         {"sdo", "write", cia402::ObjectNumber(object.index, object.sub),
                          std::to_string(object.Size()), value},
                         succeeded);
      break;
    case Path::kSettingWrite: {
      // An index from 0x6098 on selects the homing command and a lower one the profile command;
      // ThroughThePanel splits the buttons at the same index.
      const bool homing = object.index >= 0x6098;
      outcome.said =
          Run(session, {homing ? "homing" : "profile", "write", "1", c.setting->option, value},
              succeeded);
      break;
    }
    case Path::kParamsLoad: {
      // The case's name is in the file name, so that cases running at the same time do not share a
      // file.
      const std::string file =
          (std::filesystem::temp_directory_path() / ("write_gate_" + std::string(c.name) + ".json"))
              .string();
      // Starts from a file the tool saved itself, so that the edited value is the only thing in it
      // that can be refused.
      Run(session, {"params", "save", "1", file}, succeeded);
      EXPECT_TRUE(succeeded);
      nlohmann::json json;
      // The stream is a temporary and closes at the end of the statement, before the file is
      // written again.
      std::ifstream(file) >> json;
      // Entries are matched by the object's number as text. If none matched, the saved values
      // would be loaded back unchanged, and a refused case would then fail the check of succeeded.
      for (auto& entry : json["parameters"]) {
        if (entry["object"] == cia402::ObjectNumber(object.index, object.sub)) {
          entry["value"] = c.value;
        }
      }
      // This temporary also closes here, so the whole text is on disk when the load reads it.
      std::ofstream(file) << json.dump(2);
      outcome.said = Run(session, {"params", "load", "1", file}, succeeded);
      std::filesystem::remove(file);
      break;
    }
    // Not reached from the test, which sends this path to ThroughThePanel.
    case Path::kPanelWrite:
      break;
  }
  // The exit status has to agree with the complaint: a refused value must also make the command
  // fail.
  EXPECT_EQ(succeeded, !c.refused) << outcome.said;
  outcome.after = ObjectInDrive(object);
  session.Close();
  return outcome;
}

// Takes its parameter through WithParamInterface because PanelTest already is the test fixture;
// TestWithParam would bring in a second testing::Test base.
class WriteGate : public panel_test::PanelTest, public ::testing::WithParamInterface<GateCase> {
 protected:
  Outcome ThroughThePanel(const GateCase& c) {
    const bool homing = c.setting->object.index >= 0x6098;
    // Only the two settings used in the table have a field here. Another one gives 0, which the
    // next check reports, so a new setting needs its control added.
    const int field = c.setting == &drive_settings::kHomeZeroSpeed ? IDC_HOME_S_SPEED
                      : c.setting == &drive_settings::kWorkSpeed   ? IDC_WORK_SPEED
                                                                   : 0;
    EXPECT_NE(field, 0) << "no field for " << c.setting->label;
    const int button = homing ? IDC_WRITE_HOME_CONFIG : IDC_WRITE_AXIS_CONFIG;
    Outcome outcome;
    Start();
    RunPanel([&](ScriptedUi& ui) {
      // The axis is chosen before the first reading and the typing, so that the write goes to the
      // axis ObjectInDrive reads.
      SelectAxis(panel_test::kDriveAxis1);
      outcome.before = ObjectInDrive(c.setting->object);
      // Drops boxes shown before the write, so that what is collected below comes from the click
      // alone.
      ui.ClearBoxes();
      ui.Type(field, std::to_string(c.value));
      ui.Click(button);
      for (const auto& box : ui.Boxes()) outcome.said += box.text + "\n";
      // Focus and object are read inside the callback, while the panel and its network are still
      // up.
      outcome.focus_on_field = ui.FocusedControl() == field;
      outcome.after = ObjectInDrive(c.setting->object);
    });
    return outcome;
  }
};

TEST_P(WriteGate, RefusesWhatTheObjectCannotHoldOnEveryPath) {
  const GateCase& c = GetParam();
  const Outcome outcome = c.path == Path::kPanelWrite ? ThroughThePanel(c) : ThroughTheTool(c);
  if (c.refused) {
    // A substring match, because each path puts its own text around the shared words.
    EXPECT_THAT(outcome.said, HasSubstr(RefusalWords(c)));
    EXPECT_EQ(outcome.after, outcome.before) << "the drive's object is unchanged";
    if (c.path == Path::kPanelWrite) {
      EXPECT_THAT(outcome.said, HasSubstr(std::string(c.setting->label) + ": "))
          << "the box names the field";
      EXPECT_TRUE(outcome.focus_on_field) << "the focus goes back to the field";
    }
  } else {
    // An accepted value must pass without a word on standard error or a box, and must arrive in
    // the drive exactly.
    EXPECT_EQ(outcome.said, "");
    EXPECT_EQ(outcome.after, c.value) << "the same path writes a value the object holds";
  }
}

using drive_settings::kHomeZeroSpeed;
using drive_settings::kWorkSpeed;

// The refused values are small negatives: cast to 32 unsigned bits, -1 would become 4294967295 and
// -5 would become 4294967291, so a path that converted without checking would write a huge speed.
// The accepted values should differ from what the drive holds at the start, or those rows would
// pass without a write.
INSTANTIATE_TEST_SUITE_P(
    Table, WriteGate,
    ::testing::Values(
        GateCase{"sdo_write_negative_zero_speed", Path::kSdoWrite, &kHomeZeroSpeed, -5, true},
        GateCase{"homing_write_negative_zero_speed", Path::kSettingWrite, &kHomeZeroSpeed, -5,
                 true},
        GateCase{"params_load_negative_zero_speed", Path::kParamsLoad, &kHomeZeroSpeed, -5, true},
        GateCase{"home_config_write_negative_zero_speed", Path::kPanelWrite, &kHomeZeroSpeed, -5,
                 true},
        GateCase{"sdo_write_negative_work_speed", Path::kSdoWrite, &kWorkSpeed, -1, true},
        GateCase{"profile_write_negative_work_speed", Path::kSettingWrite, &kWorkSpeed, -1, true},
        GateCase{"params_load_negative_work_speed", Path::kParamsLoad, &kWorkSpeed, -1, true},
        GateCase{"axis_config_write_negative_work_speed", Path::kPanelWrite, &kWorkSpeed, -1, true},
        GateCase{"sdo_write_good_zero_speed", Path::kSdoWrite, &kHomeZeroSpeed, 1234, false},
        GateCase{"homing_write_good_zero_speed", Path::kSettingWrite, &kHomeZeroSpeed, 1234, false},
        GateCase{"params_load_good_zero_speed", Path::kParamsLoad, &kHomeZeroSpeed, 1234, false},
        GateCase{"home_config_write_good_zero_speed", Path::kPanelWrite, &kHomeZeroSpeed, 1234,
                 false},
        GateCase{"profile_write_good_work_speed", Path::kSettingWrite, &kWorkSpeed, 4321, false},
        GateCase{"axis_config_write_good_work_speed", Path::kPanelWrite, &kWorkSpeed, 4321, false}),
    [](const ::testing::TestParamInfo<GateCase>& param_info) { return param_info.param.name; });

}  // namespace
