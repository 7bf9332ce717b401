// The drive's options in the configuration: every complaint names the JSON path, and the trace
// writes what it is asked to.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "drive_fixture.h"
#include "sim/model/configuration/config_error.h"
#include "sim/model/six_axis_drive/six_axis_drive_factory.h"

namespace zsim::testing {
namespace {

struct BadOption {
  // Must be valid JSON, since it is parsed before the factory is called.
  const char* slave;
  const char* message;  // a part of the complaint
};

class RejectedOption : public ::testing::TestWithParam<BadOption> {};

// The second argument of the factory is the path that its complaints start with. An exception of
// another type is not caught here and fails the test too.
TEST_P(RejectedOption, ComplaintNamesThePathAndTheFault) {
  const nlohmann::json slave = nlohmann::json::parse(GetParam().slave);
  try {
    MakeSixAxisDrive(slave, "sim.json: slaves[3]");
    // FAIL returns from the test, so an accepted option ends here.
    FAIL() << "accepted " << GetParam().slave;
  } catch (const ConfigError& e) {
    // Looks for a part of the text, so a case can pin the full path, the end of it or the reason
    // alone.
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// Some values sit at an edge. 18446744073709551615 is 2^64 - 1, which must not wrap round to -1.
// Axis 7 is one past the last axis, and axis "0" is unknown because axes count from 1. The long
// profile name has 48 bytes, of which the message quotes the first 40 and then gives the length.
// The two "strict" cases check the full path and the list of allowed keys.
INSTANTIATE_TEST_SUITE_P(
    Options, RejectedOption,
    ::testing::Values(
        BadOption{R"({"drive": {"strict": true}})",
                  "sim.json: slaves[3].drive.strict: unknown key"},
        // The drive's options speak as the rest of the file does.
        BadOption{R"({"drive": {"strict": true}})",
                  "drive.strict: unknown key (allowed here: \"profile\", \"strict_enable\","},
        BadOption{R"({"drive": {"faults": [{"axis": 1, "cycle": 10, "code": "12"}]}})",
                  "drive.faults[0].code: \"12\" is not an integer (write a number or a "
                  "hexadecimal string such as \"0x6040\")"},
        BadOption{R"({"drive": {"stuck_axes": [18446744073709551615]}})",
                  "drive.stuck_axes[0]: number 18446744073709551615 is out of range"},
        BadOption{R"({"drive": {"profile": "standard-but-with-a-name-longer-than-forty-chars"}})",
                  "drive.profile: unknown profile \"standard-but-with-a-name-longer-than-for...\" "
                  "(48 bytes) (expected"},
        BadOption{R"({"drive": {"strict_enable": 1}})",
                  "slaves[3].drive.strict_enable: expected true or false"},
        BadOption{R"({"drive": {"stuck_axes": [7]}})", "drive.stuck_axes[0]: 7 is out of range"},
        BadOption{R"({"drive": {"digital_inputs": [3]}})",
                  "drive.digital_inputs[0]: 3 is out of range"},
        BadOption{R"({"drive": {"axes": {"0": {}}}})", "drive.axes.0: unknown axis"},
        BadOption{R"({"drive": {"axes": {"2": {"home_switch": [5, 1]}}}})",
                  "drive.axes.2.home_switch: low is above high"},
        BadOption{R"({"drive": {"axes": {"2": {"positive_limit": "far"}}}})",
                  "drive.axes.2.positive_limit: expected a number"},
        BadOption{R"({"drive": {"faults": [{"axis": 1, "cycle": 10}]}})",
                  "drive.faults[0].code: missing"},
        BadOption{R"({"drive": {"faults": [{"axis": 1, "cycle": 10, "code": "0xZZ"}]}})",
                  "drive.faults[0].code: \"0xZZ\" is not an integer"},
        BadOption{R"({"drive": {"servo_lag_ms": -1}})", "drive.servo_lag_ms: "},
        BadOption{R"({"drive": {"trace": {"axes": [1]}}})", "drive.trace.file: missing"},
        BadOption{R"({"drive": {"trace": {"file": "/nonexistent-dir/t.csv"}}})",
                  "cannot write the trace file \"/nonexistent-dir/t.csv\""},
        BadOption{R"({"drive": {"profile": "cia402"}})",
                  "sim.json: slaves[3].drive.profile: unknown profile \"cia402\" (expected "
                  "\"zs6\" or \"standard\")"},
        BadOption{R"({"drive": {"profile": 1}})", "drive.profile: unknown profile 1"},
        BadOption{R"({"drive": []})", "slaves[3].drive: expected an object"},
        BadOption{R"([1, 2])", "slaves[3]: expected the slave's settings as an object"}));

// Unknown keys are refused inside "drive", but members beside it must pass without complaint.
TEST(Options, MembersOutsideDriveBelongToTheNetwork) {
  EXPECT_NE(MakeSixAxisDrive(nlohmann::json::parse(R"({"type": "six_axis_drive", "station": 7})"),
                             "sim.json: slaves[3]"),
            nullptr);
}

TEST(Trace, RecordsTheChosenAxesEveryCycle) {
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / "sim_drive_trace_test.csv";
  {
    // The rig lives in this inner block, so the drive is destroyed before the file is read back
    // and removed.
    nlohmann::json options;
    // Axis 2 is named first on purpose: the rows of a cycle must follow the order given here, not
    // the axis numbers.
    options["trace"] = {{"file", file.string()}, {"axes", {2, 1}}};
    DriveRig rig(options);
    rig.Enable(2, cia402::mode::kProfileVelocity);
    rig.SetTargetVelocity(2, 1000);
    rig.Step(10);
    // Writes out what is still buffered before the file is read.
    rig.Drive().FlushTrace();
  }
  std::ifstream in(file);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header,
            "time_ms,cycle,axis,control_word,status_word,mode,position_demand,position_actual,"
            "velocity_demand,velocity_actual");
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  // The ten cycles stepped above give 20 rows for two axes, and Enable's cycles add more. The
  // count must be even, since both axes get a row in each cycle.
  ASSERT_GE(rows.size(), 20u);
  EXPECT_EQ(rows.size() % 2, 0u);
  // The first 12 characters cover the time, the cycle, the axis and the start of the control word.
  // Cycle 0 is the rig's first, run inside Enable, so the trace misses nothing at the start.
  EXPECT_EQ(rows[0].substr(0, 12), "0.000,0,2,0x");
  EXPECT_EQ(rows[1].substr(0, 12), "0.000,0,1,0x");
  // The last row of axis 2: enabled, profile velocity, accelerating at 100000 counts/s².
  const std::string& last = rows[rows.size() - 2];
  // 0x000F is the enable command that stays in the output image after Enable.
  EXPECT_NE(last.find(",2,0x000F,0x"), std::string::npos) << last;
  EXPECT_NE(last.find(",3,"), std::string::npos) << last;
  in.close();  // Windows removes no file that is still open
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace zsim::testing
