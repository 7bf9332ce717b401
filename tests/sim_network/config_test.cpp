/*
 * Parses configuration texts and files and checks either the SimConfig that results or the message
 * of the ConfigError. Good texts go through ParseConfigText and are compared field by field; bad
 * ones go through ComplaintAbout, which returns the message as a string, empty if the text loads.
 * Most rejections are rows of one table run by BadConfig, which checks the start of the message
 * and a fragment of it. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "network_fixture.h"
#include "sim/model/bus/topology.h"
#include "sim/model/configuration/config_error.h"
#include "sim/model/configuration/sim_config.h"

namespace {

using namespace zsim;
using simtest::ComplaintAbout;

TEST(Config, DefaultIsTheDocumentedTopology) {
  const SimConfig config = ParseConfigText(DefaultConfigText(), "default");
  EXPECT_EQ(config.mode, BusMode::kRealtime);
  EXPECT_EQ(config.cycle_micros, 1000u);
  EXPECT_EQ(config.sdo_latency_cycles, 3u);
  // ASSERT rather than EXPECT: with fewer slaves the indexing below would read past the end of the
  // vector.
  ASSERT_EQ(config.slaves.size(), 4u);
  EXPECT_EQ(config.slaves[0].type, SlaveType::kIo);
  EXPECT_EQ(config.slaves[1].type, SlaveType::kServo);
  EXPECT_EQ(config.slaves[2].type, SlaveType::kServo);
  EXPECT_EQ(config.slaves[3].type, SlaveType::kSixAxisDrive);
  ASSERT_EQ(config.axes.size(), 2u);
  EXPECT_EQ(config.axes[0].axis, 0);
  // slave is an index into config.slaves, so axes 0 and 1 sit on the two servos at 1 and 2.
  EXPECT_EQ(config.axes[0].slave, 1);
  EXPECT_EQ(config.axes[1].axis, 1);
  EXPECT_EQ(config.axes[1].slave, 2);
}

// The example of the README's section on the configuration is a configuration that loads.
TEST(Config, ReadmeExampleLoads) {
  std::ifstream readme(VEXO_README);
  ASSERT_TRUE(readme) << VEXO_README;
  std::string line;
  // The two empty loops skip to the section's heading and then to its opening json fence. Both
  // match whole lines, so with a reworded heading they run to the end of the file, and example
  // stays empty and fails the assertion below.
  while (std::getline(readme, line) && line != "## Configuring the simulated controller") {
  }
  while (std::getline(readme, line) && line != "```json") {
  }
  std::string example;
  while (std::getline(readme, line) && line != "```") example += line + "\n";
  ASSERT_FALSE(example.empty());
  // Checked first so that a failure prints the loader's complaint; ParseConfigText below would
  // throw instead.
  EXPECT_EQ(ComplaintAbout(example), "");
  const SimConfig config = ParseConfigText(example, "README.md");
  EXPECT_EQ(config.slaves.size(), 5u);
  EXPECT_EQ(config.axes.size(), 3u);
}

TEST(Config, AFileWithoutTopologyOrAxesKeepsTheBuiltInOnes) {
  const SimConfig config = ParseConfigText(R"({"mode": "stepped"})", "test.json");
  EXPECT_EQ(config.mode, BusMode::kStepped);
  ASSERT_EQ(config.slaves.size(), 4u);
  EXPECT_EQ(config.slaves[3].type, SlaveType::kSixAxisDrive);
  ASSERT_EQ(config.axes.size(), 2u);
  EXPECT_EQ(config.axes[0].slave, 1);
  EXPECT_EQ(config.axes[1].slave, 2);

  // A slaves list replaces the built-in one as a whole, whereas the missing axes key still brings
  // in the two built-in axes.
  const SimConfig io_only = ParseConfigText(R"({"slaves": [{"type": "io"}]})", "test.json");
  ASSERT_EQ(io_only.axes.size(), 2u);  // the axes stay, with no servo to carry them
  EXPECT_EQ(io_only.axes[0].slave, kNoSlave);
}

TEST(Config, BareAxesTakeTheServosThatNoExplicitAxisNamed) {
  // Explicit entries are served first, whatever their place in the list: axis 5 takes servo 1,
  // then bare axis 9 gets servo 2 and bare axis 100 finds none. A null slave asks for no servo,
  // which differs from running out but gives the same kNoSlave.
  const SimConfig config = ParseConfigText(R"({
    "slaves": [{"type": "io"}, {"type": "servo"}, {"type": "servo"}],
    "axes": [9, {"axis": 5, "slave": 1}, 100, {"axis": 7, "slave": null}]
  })",
                                           "test.json");
  ASSERT_EQ(config.axes.size(), 4u);
  EXPECT_EQ(config.axes[0].slave, 2);  // servo 1 is taken by axis 5
  EXPECT_EQ(config.axes[1].slave, 1);
  EXPECT_EQ(config.axes[2].slave, kNoSlave);  // no servo left
  EXPECT_EQ(config.axes[3].slave, kNoSlave);
}

TEST(Config, NumbersMayBeWrittenInHexadecimal) {
  // JSON has no hexadecimal numbers, so they come as strings, with an optional minus sign: "-0x10"
  // is -16. Decimal digits in a string are refused, as a cycle_us row of the table below shows.
  const SimConfig config = ParseConfigText(R"({
    "slaves": [{"type": "six_axis_drive", "identity": {"product_code": "0x12345678"},
                "faults": {"sdo_aborts": [{"index": "0x6081", "sub": 0, "code": "0x06090030"}]}}],
    "faults": {"load_device_error": "-0x10"}
  })",
                                           "test.json");
  EXPECT_EQ(config.slaves[0].identity.product_code, 0x12345678u);
  ASSERT_EQ(config.slaves[0].faults.sdo_aborts.size(), 1u);
  EXPECT_EQ(config.slaves[0].faults.sdo_aborts[0].index, 0x6081);
  EXPECT_EQ(config.slaves[0].faults.sdo_aborts[0].abort_code, 0x06090030u);
  EXPECT_EQ(config.faults.load_device_error, -16);
}

struct BadFile {
  const char* text;
  const char* complaint;  // must appear in the message, which starts with the file name
};

// GoogleTest finds this by argument-dependent lookup and prints the JSON text for a failing case;
// without it the output would show the raw bytes of the struct.
void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.text;
}

class BadConfig : public testing::TestWithParam<BadFile> {};

TEST_P(BadConfig, IsRejectedWithTheFileThePathAndWhatIsWrong) {
  const std::string message = ComplaintAbout(GetParam().text);
  EXPECT_EQ(message.rfind("test.json: ", 0), 0u) << message;
  EXPECT_NE(message.find(GetParam().complaint), std::string::npos) << message;
}

// Some numbers of the table: 24640 is 0x6040. 0x10000000000000000 is 2^64, one more than 64 bits
// hold. The second "mode" ends in column 26 and 1e400 in column 18, so both positions name the
// last character of the offending text. 0xFFFFFBE6 taken as a signed 32-bit value is -1050, hence
// the ban from 0x80000000 up. A limit at -70000 lies outside the end stops -60000 to 60000 that
// apply when the text sets none, and 30000 lies outside the 25000 set for axis 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadConfig,
    testing::Values(
        BadFile{R"([1, 2])", "top level: expected an object, found array"},
        BadFile{R"({"mode": "fast"})", "mode: unknown mode \"fast\""},
        BadFile{R"({"speed": 3})", "speed: unknown key"},
        BadFile{R"({"cycle_us": "1000"})", "cycle_us: \"1000\" is not an integer"},
        BadFile{R"({"cycle_us": 50})", "cycle_us: 50 is out of range (100 to 100000)"},
        BadFile{R"({"cycle_us": 1000.5})", "cycle_us: expected an integer, found number"},
        BadFile{R"({"slaves": {}})", "slaves: expected an array, found object"},
        BadFile{R"({"slaves": [{"kind": "io"}]})", "slaves[0]: \"type\" is missing"},
        BadFile{R"({"slaves": [{"type": "motor"}]})",
                "slaves[0].type: unknown slave type \"motor\""},
        BadFile{R"({"slaves": [{"type": "io", "drive": {}}]})", "slaves[0].drive: unknown key"},
        BadFile{R"({"slaves": [{"type": "io", "inputs": 70000}]})",
                "slaves[0].inputs: 70000 is out of range"},
        BadFile{R"({"slaves": [{"type": "servo", "faults": {"max_state": "run"}}]})",
                "slaves[0].faults.max_state: unknown AL state \"run\""},
        BadFile{R"({"slaves": [{"type": "servo", "faults": {"no_buffer": "left"}}]})",
                "slaves[0].faults.no_buffer: unknown buffer \"left\""},
        BadFile{R"({"slaves": [{"type": "servo", "faults": {"sdo_aborts": [{"index": 24640}]}}]})",
                "slaves[0].faults.sdo_aborts[0]: \"code\" (the CoE abort code) is missing"},
        BadFile{
            R"({"slaves": [{"type": "servo", "faults": {"sdo_timeouts": [{"index": 70000}]}}]})",
            "slaves[0].faults.sdo_timeouts[0].index: 70000 is out of range"},
        BadFile{R"({"slaves": [{"type": "servo", "identity": {"product_code": -1}}]})",
                "slaves[0].identity.product_code: -1 is out of range"},
        BadFile{R"({"slaves": [{"type": "io"}], "axes": [{"axis": 1, "slave": 0}]})",
                "axes[0].slave: slave 0 is not a single-axis servo"},
        BadFile{R"({"slaves": [], "axes": [{"axis": 1, "slave": 4}]})",
                "axes[0].slave: there is no slave 4"},
        BadFile{R"({"axes": [1, 1]})", "axes[1]: axis 1 is listed twice"},
        BadFile{R"({"axes": [256]})", "axes[0]: 256 is out of range (0 to 255)"},
        BadFile{R"({"faults": {"load_device_error": 0}})",
                "faults.load_device_error: a failure is never reported with code 0"},
        BadFile{R"({"faults": {"scan_count": true}})",
                "faults.scan_count: expected an integer, found boolean"},
        // Hexadecimal strings beyond 64 bits are out of range, not 0.
        BadFile{R"({"cycle_us": "0x10000000000000000"})",
                "cycle_us: \"0x10000000000000000\" is out of range (100 to 100000)"},
        BadFile{R"({"axes": ["0x10000000000000000"]})",
                "axes[0]: \"0x10000000000000000\" is out of range (0 to 255)"},
        BadFile{R"({"slaves": [{"type": "six_axis_drive",
                                "drive": {"following_window": "0x10000000000000000"}}]})",
                "slaves[0].drive.following_window: \"0x10000000000000000\" is out of range"},
        // What the JSON library takes silently.
        BadFile{R"({"mode": "stepped", "mode": "realtime"})",
                "mode: the key \"mode\" is given twice in one object at line 1, column 26"},
        BadFile{R"({"slaves": [{"type": "io"}, {"type": "io", "type": "servo"}]})",
                "slaves[1].type: the key \"type\" is given twice"},
        BadFile{R"({"cycle_us": 1e400})",
                "JSON syntax error at line 1, column 18 (byte 18): number overflow parsing "
                "'1e400'"},
        // Abort codes that would read as the SDK's own negative codes.
        BadFile{R"({"slaves": [{"type": "servo", "faults": {"sdo_aborts":
                     [{"index": "0x6041", "code": "0xFFFFFBE6"}]}}]})",
                "slaves[0].faults.sdo_aborts[0].code: abort codes from 0x80000000 up"},
        BadFile{R"({"slaves": [{"type": "six_axis_drive",
                                "drive": {"axes": {"1": {"negative_limit": -70000}}}}]})",
                "slaves[0].drive.axes.1.negative_limit: the limit switch lies outside the end "
                "stops (-60000 to 60000)"},
        BadFile{R"({"slaves": [{"type": "six_axis_drive", "drive": {"axes": {"2":
                     {"positive_limit": 30000, "end_stops": [-25000, 25000]}}}}]})",
                "slaves[0].drive.axes.2.positive_limit: the limit switch lies outside"},
        BadFile{R"({"slaves": [{"type": "six_axis_drive",
                                "drive": {"trace": {"file": "no-such-folder/trace.csv"}}}]})",
                "slaves[0].drive.trace.file: cannot write the trace file "
                "\"no-such-folder/trace.csv\""}));

TEST(BadConfig, SyntaxErrorNamesLineColumnAndByte) {
  const std::string message =
      ComplaintAbout("{\n  \"mode\": \"stepped\",\n  \"cycle_us\": 10x0\n}");
  EXPECT_EQ(message.rfind("test.json: JSON syntax error at line 3, column 17 (byte 40): ", 0), 0u)
      << message;
}

TEST(BadConfig, TruncatedFileIsASyntaxError) {
  const std::string message = ComplaintAbout("{\"slaves\": [");
  EXPECT_NE(message.find("JSON syntax error at line 1"), std::string::npos) << message;
}

TEST(BadConfig, MissingFileNamesTheFileAndTheReason) {
  try {
    LoadConfigFile("/nonexistent/zsim.json");
    // Reached when no exception comes; without it a load that succeeds would pass the test.
    FAIL() << "a missing file loaded";
  } catch (const ConfigError& error) {
    // Compares the whole message, including the system's text for a missing file, so it depends on
    // the platform's wording.
    EXPECT_STREQ(error.what(),
                 "/nonexistent/zsim.json: cannot open the configuration file (No such file or "
                 "directory)");
  }
}

TEST(BadConfig, TheDrivesOwnOptionsAreCheckedByTheDriveWithTheSlavesPath) {
  // The drive value is a number where the drive's options belong. The check covers the prefix
  // alone: the slave's path has to stand in front, whatever the rest of the message says.
  const std::string message =
      ComplaintAbout(R"({"slaves": [{"type": "six_axis_drive", "drive": 5}]})");
  EXPECT_EQ(message.rfind("test.json: slaves[0]", 0), 0u) << message;
}

}  // namespace
