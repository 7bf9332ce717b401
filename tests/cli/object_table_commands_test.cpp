// The commands that take an object's size and sign from the object table: the homing settings
// refuse what their unsigned objects cannot hold, every parameter survives a save and a load
// exactly, and INDEX:SUB is enough for an object the table knows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cia402/object_gate.h"
#include "cli/drive_io/exit_status.h"
#include "cli/files/parameter_file.h"
#include "cli/grammar/values.h"
#include "tests/cli/sequence_case.h"

namespace {

using clitest::CliRun;
using clitest::NoChange;
using clitest::RunCli;
using clitest::ToolOwnsTheNetwork;
using simtest::SimHarness;
using ::testing::HasSubstr;
using vexo_cli::ExitStatus;
using vexo_cli::ToInt;

namespace fs = std::filesystem;

// ---- the homing settings ------------------------------------------------------------------------

struct RefusedCase {
  // The arguments as RunCli takes them, without the program's name; err is a part of the message
  // expected on standard error.
  std::vector<std::string> args;
  const char* err;
};

class HomingWriteRefuses : public ::testing::TestWithParam<RefusedCase> {};

// A refusal has to come before the drive is touched: nothing on standard output and not one SDO
// write counted, so no setting is left half written.
TEST_P(HomingWriteRefuses, ANegativeSpeedOrAccelerationWithTheObjectsRange) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  const CliRun run = RunCli(GetParam().args);
  EXPECT_EQ(run.status, ToInt(ExitStatus::kBadArguments)) << run.out;
  EXPECT_THAT(run.err, HasSubstr(GetParam().err));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(sim.CallCount("ecSlv_WriteCoeSdo"), 0u);
}

// The upper bound here is 2147483647, the largest signed 32-bit number, although the objects are
// unsigned. So 4294967291, which has the same 32 bits as -5, is refused just as -5 is.
INSTANTIATE_TEST_SUITE_P(
    Table, HomingWriteRefuses,
    ::testing::Values(RefusedCase{{"homing", "write", "1", "--switch-speed", "-5"},
                                  "--switch-speed: -5 is outside 0 to 2147483647"},
                      RefusedCase{{"homing", "write", "1", "--zero-speed", "-1"},
                                  "--zero-speed: -1 is outside 0 to 2147483647"},
                      RefusedCase{{"homing", "write", "1", "--acceleration", "-2147483648"},
                                  "--acceleration: -2147483648 is outside 0 to 2147483647"},
                      RefusedCase{{"homing", "write", "1", "--switch-speed", "4294967291"},
                                  "--switch-speed: 4294967291 is outside 0 to 2147483647"}),
    [](const ::testing::TestParamInfo<RefusedCase>& param_info) {
      // The cases carry no name of their own, so the index makes the unique name that gtest needs:
      // case0 to case3.
      return "case" + std::to_string(param_info.index);
    });

// The raw sdo write puts in a speed that homing write would refuse. Its bits are those of -5, so a
// read that took the object as signed would print -5 here.
TEST(HomingRead, ShowsAnUnsignedSpeedAsTheDriveHoldsIt) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  const CliRun run = RunCli({"run", "-"}, "sdo write 0x6099:1 4 4294967291\nhoming read 1\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("  Home W-Speed      4294967291\n"));
}

// ---- params save and load: every parameter
// --------------------------------------------------------

// A value for each parameter that differs from the drive's default and lies at or near an end of
// its type, beyond what a signed 32-bit number holds where the object is unsigned.
struct ParameterValue {
  const char* object;  // INDEX:SUB as the file writes it
  // 64 bits wide, because the table needs both -2147483648 and 4294967295, which no single 32-bit
  // type holds.
  int64_t value;
};

// Values above 2147483647 show up a lost sign: 4000000000 taken as signed 32-bit would come back
// as -294967296. A parameter added to StandardParameters needs a row here, with a value that
// differs from its default, or the round trip tests fail.
constexpr ParameterValue kEdgeValues[] = {
    {"0x6081:00", 3000000000},   // profile velocity
    {"0x6083:00", 4294967295},   // profile acceleration
    {"0x6084:00", 2147483648},   // profile deceleration
    {"0x60FF:00", -2147483648},  // target velocity, mapped: written through the outputs
    {"0x607F:00", 4294967295},   // max profile velocity
    {"0x6085:00", 4000000000},   // quick stop deceleration
    {"0x6098:00", -4},           // homing method
    {"0x6099:01", 4294967291},   // homing switch search speed
    {"0x6099:02", 2147483649},   // homing zero search speed
    {"0x609A:00", 4294967295},   // homing acceleration
    {"0x607C:00", -2147483648},  // home offset
    {"0x607D:01", -2147483647},  // software limit min
    {"0x607D:02", 2147483646},   // software limit max
    {"0x607E:00", 192},          // polarity
    {"0x605A:00", 6},            // quick stop option code
    {"0x605D:00", 2},            // halt option code
    {"0x6065:00", 4294967295},   // following error window
    {"0x6067:00", 4294967294},   // position window
    {"0x606D:00", 65535},        // velocity window
    {"0x606F:00", 65534},        // velocity threshold
};

// Reads in binary mode, so the text is the file's bytes unchanged. A file that cannot be opened
// gives an empty string, on which the JSON parse of the callers throws.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Comparing sets finds a gap on either side: a parameter without an edge value, or an edge value
// for an object that is no standard parameter. A row listed twice does not show here, but it makes
// the count in the round trip test wrong.
TEST(ParamsRoundTrip, CoversEveryParameter) {
  std::set<std::string> standard;
  for (const vexo_cli::Parameter& parameter : vexo_cli::StandardParameters()) {
    standard.insert(cia402::ObjectNumber(parameter.index, parameter.sub));
  }
  std::set<std::string> covered;
  for (const ParameterValue& edge : kEdgeValues) covered.insert(edge.object);
  EXPECT_EQ(covered, standard);
}

// Builds one long sequence and runs it in a single session: write, save, reset, diff, load, diff.
// The checks afterwards look at what the session printed and then at the file itself.
TEST(ParamsRoundTrip, EveryParameterComesBackExactly) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  const fs::path dir = fs::temp_directory_path() / "vexo-drive-params-round-trip";
  // The directory has a fixed name, so a run that stopped at a failed assertion may have left its
  // file there; it is cleared before use.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "axis2.json").string();

  // The edge values onto axis 2, saved; the drive's defaults back; the file loaded.
  std::string sequence;
  for (const vexo_cli::Parameter& parameter : vexo_cli::StandardParameters()) {
    const std::string name = cia402::ObjectNumber(parameter.index, parameter.sub);
    // The 0 would stand only for a parameter without a row in kEdgeValues, which
    // CoversEveryParameter reports by name.
    int64_t value = 0;
    for (const ParameterValue& edge : kEdgeValues) {
      if (name == edge.object) value = edge.value;
    }
    // Target velocity goes through profile write because it is mapped. The others become lines
    // such as "sdo write 0x6081:00 4 3000000000 --axis 2": the object is given by axis 1's number
    // and --axis moves it to axis 2.
    sequence += name == "0x60FF:00"
                    ? "profile write 2 --target-velocity " + std::to_string(value) + "\n"
                    : "sdo write " + name + " " + std::to_string(parameter.size) + " " +
                          std::to_string(value) + " --axis 2\n";
  }
  // The save has to come before the reset, while the drive still holds the edge values.
  sequence += "params save 2 " + file + "\n";
  sequence +=
      "sdo write 0x20F0:0 2 0\nsdo write 0x20F0:0 2 1\nprofile write 2 --target-velocity 0\n";
  // This diff proves that the reset worked: with all 20 parameters differing from the file, the
  // load after it has to write each one. Without this step, a load that wrote nothing could pass.
  // It goes without --exit-code, since its differences are expected and the run must still end
  // with 0.
  sequence += "params diff 2 " + file + "\n";
  sequence += "params load 2 " + file + "\nparams diff 2 " + file + " --exit-code\n";
  const CliRun run = RunCli({"run", "-"}, sequence);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  // The three summaries belong to the diff after the reset, the load, and the diff after the load,
  // in that order.
  EXPECT_THAT(run.out, HasSubstr(": 20 differences in 20 parameters\n"));
  EXPECT_THAT(run.out, HasSubstr("20 of 20 parameters from " + file + " written and read back"));
  EXPECT_THAT(run.out, HasSubstr(": no differences in 20 parameters\n"));

  // The file holds each value exactly, in the object's size and sign.
  const auto saved = nlohmann::json::parse(ReadText(file));
  // An assertion on the count, so that a file with missing entries fails here instead of passing
  // the loop below with fewer comparisons.
  ASSERT_EQ(saved["parameters"].size(), std::size(kEdgeValues));
  for (const auto& entry : saved["parameters"]) {
    const std::string object = entry["object"];
    for (const ParameterValue& edge : kEdgeValues) {
      if (object == edge.object) {
        // Read as a 64-bit number, so that neither 4294967295 nor -2147483648 is narrowed before
        // the comparison.
        EXPECT_EQ(entry["value"].get<int64_t>(), edge.value) << object;
      }
    }
  }
  fs::remove_all(dir);
}

// ---- INDEX:SUB for an object the table knows
// ------------------------------------------------------

class KnownObjects : public ::testing::TestWithParam<clitest::SequenceCase> {};

// The commands in these cases give INDEX:SUB with no size; the size, the sign and the form of the
// output have to come from the table.
TEST_P(KnownObjects, NeedNoSize) {
  clitest::RunAndCheck(GetParam());
}

using Case = clitest::SequenceCase;

// Profile objects are given by axis 1's number and shown by the number actually used, 0x800
// further on for each axis: 0x6098 on axis 2 is 0x6898, and 0x6081 on axis 3 is 0x7081. The
// position is expected first within a range and then exactly, so both forms are compared as signed
// numbers.
INSTANTIATE_TEST_SUITE_P(
    Table, KnownObjects,
    ::testing::Values(
        Case{"sdo_read", NoChange, "sdo read 0x6098:0 --axis 2\n", ExitStatus::kSuccess,
             "0x6898:00 = 17 (0x0011)\n", ""},
        Case{"sdo_read_of_text", NoChange, "sdo read 0x100A:0\n", ExitStatus::kSuccess,
             "0x100A:00 = ", "", ""},
        Case{"sdo_read_of_several", NoChange, "sdo read 1 0x6041:0 0x2012:0 0x100A:0\n",
             ExitStatus::kSuccess,
             "0x6041:00 = 592 (0x0250)\n0x2012:00 = 200 (0x00C8)\n0x100A:00 = \"V1.02.07\"", ""},
        Case{"expect_signed_from_the_table", NoChange,
             "servo on 1; move abs 1 -3000 --wait; expect 1 0x6064:0 -3010..-2990; expect 1 "
             "0x6064:0 -3000\n",
             ExitStatus::kSuccess, "axis 1: 0x6064:00 is -3000 (expected -3000)\n", ""},
        Case{"expect_of_an_unsigned_object", NoChange, "expect 3 0x6081:0 10000\n",
             ExitStatus::kSuccess, "axis 3: 0x7081:00 is 10000 (expected 10000)\n", ""}),
    [](const ::testing::TestParamInfo<Case>& param_info) {
      // The suite names its tests by the case's name, so each name must be unique and made of
      // letters, digits and underscores.
      return std::string(param_info.param.name);
    });

// ---- Reads and writes of the drive's objects agree with the table
// -----------------------------------------------

class TableAgreement : public ::testing::TestWithParam<clitest::SequenceCase> {};

// Here the table has the last word: it decides how a value is shown, and a size or value that
// contradicts it is refused with a message that names the object.
TEST_P(TableAgreement, InSizeSignAndAxis) {
  clitest::RunAndCheck(GetParam());
}

// The hexadecimal form keeps the raw 32 bits while the decimal follows the table's sign:
// 0xFFFFF448 is 4294964296 unsigned and -3000 signed. A raw write may use the object's whole
// range, up to 4294967295, where homing write stops at 2147483647. An object that the table does
// not describe is refused for writing even with its size given.
INSTANTIATE_TEST_SUITE_P(
    Table, TableAgreement,
    ::testing::Values(
        Case{"sdo_read_in_the_tables_sign", NoChange,
             "servo on 1; move abs 1 -3000 --wait; sdo read 0x6064:0\n", ExitStatus::kSuccess,
             "0x6064:00 = -3000 (0xFFFFF448)\n", ""},
        Case{"sdo_read_of_a_list_in_the_tables_sign", NoChange,
             "servo on 1; move abs 1 -3000 --wait; sdo read 1 0x6064:0:4 0x6081:0\n",
             ExitStatus::kSuccess, "0x6064:00 = -3000 (0xFFFFF448)\n0x6081:00 = ", ""},
        Case{"sdo_read_with_the_options_first", NoChange, "sdo read --axis 2 0x6098:0\n",
             ExitStatus::kSuccess, "0x6898:00 = 17 (0x0011)\n", ""},
        Case{"sdo_read_of_a_size_against_the_table", NoChange, "sdo read 0x6081:0 2\n",
             ExitStatus::kBadArguments, "",
             "sdo read refused: 0x6081:00 profile velocity is 4 bytes, not 2; nothing was read\n"},
        Case{"sdo_write_of_a_size_against_the_table", NoChange, "sdo write 0x6081:0 2 5\n",
             ExitStatus::kBadArguments, "",
             "sdo write refused: 0x6081:00 profile velocity is 4 bytes, not 2; nothing was "
             "written\n"},
        Case{"sdo_write_of_a_value_the_object_cannot_hold", NoChange, "sdo write 0x6099:1 4 -5\n",
             ExitStatus::kBadArguments, "",
             "sdo write refused: 0x6099:01 homing switch search speed: -5 is outside 0 to "
             "4294967295; nothing was written\n"},
        Case{"sdo_write_to_another_axis_by_the_table", NoChange,
             "sdo write 0x6099:1 4 -5 --axis 3\n", ExitStatus::kBadArguments, "",
             "sdo write refused: 0x7099:01 homing switch search speed: -5 is outside 0 to "
             "4294967295"},
        Case{"sdo_write_of_an_object_the_table_does_not_describe", NoChange,
             "sdo write 0x3000:0 2 5\n", ExitStatus::kBadArguments, "",
             "sdo write refused: 0x3000:00 is not in the drive's object table"}),
    [](const ::testing::TestParamInfo<Case>& param_info) {
      return std::string(param_info.param.name);
    });

// The size is part of the object here, INDEX:SUB:SIZE, and three commands that take this form must
// refuse it with the same words. The load count is read after the loop and covers all three.
TEST(TableAgreement, ASizeAgainstTheTableIsRefusedBeforeTheNetwork) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  // The vector type is spelled out for each element because a range-based for over a braced list
  // has to deduce one element type from it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"params", "save", "1", "f.json", "0x2012:0:4"},
        std::vector<std::string>{"sdo", "read", "1", "0x2012:0:4"},
        std::vector<std::string>{"expect", "1", "0x2012:0:4", "5"}}) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, ToInt(ExitStatus::kBadArguments));
    EXPECT_THAT(run.err, HasSubstr("'0x2012:0:4': 0x2012:00 servo lag is 2 bytes, not 4"));
  }
  EXPECT_EQ(sim.CallCount("ecGn_LoadDevice"), 0u);
}

// An object named on the command line is saved in addition to the 20 standard parameters and comes
// after them, hence 21 entries with the new one at index 20.
TEST(KnownObjects, ParamsSaveKeepsOneByName) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  const fs::path dir = fs::temp_directory_path() / "vexo-drive-params-known-object";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "axis1.json").string();
  const CliRun run = RunCli({"params", "save", "1", file, "0x2012:0"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto saved = nlohmann::json::parse(ReadText(file));
  // Has to be an assertion: the JSON value is const, and indexing a const array past its end is
  // undefined behaviour.
  ASSERT_EQ(saved["parameters"].size(), 21u);
  // Compares the whole entry, so a missing or additional key fails as well; the order of the keys
  // does not matter.
  EXPECT_EQ(saved["parameters"][20], (nlohmann::json{{"object", "0x2012:00"},
                                                     {"name", "servo lag"},
                                                     {"size", 2},
                                                     {"signed", false},
                                                     {"value", 200}}));
  fs::remove_all(dir);
}

// Checks the same filling in without a controller: the object is parsed without a size, so the 4
// bytes, the sign and the name can only come from the table.
TEST(KnownObjects, AreKeptInTheParameterFileWithTheirTypeAndName) {
  const std::vector<vexo_cli::Parameter> parameters = vexo_cli::ParametersToSave({[] {
    vexo_cli::SizedObject object;
    // EXPECT and not ASSERT, because the lambda returns a value and gtest's ASSERT macros return
    // from a function that returns void.
    EXPECT_TRUE(vexo_cli::ParseSizedObject("0x2030:3", object));
    return object;
  }()});
  ASSERT_EQ(parameters.size(), 21u);
  EXPECT_EQ(parameters.back().size, 4);
  EXPECT_TRUE(parameters.back().is_signed);
  EXPECT_EQ(parameters.back().name, "following error of the axis");
}

// Laid out like RefusedCase: the arguments for RunCli and a part of the expected error.
struct UnknownCase {
  std::vector<std::string> args;
  const char* err;
};

class UnknownObjects : public ::testing::TestWithParam<UnknownCase> {};

// What is wrong can be told from the arguments and the table alone, so the command must end as bad
// arguments before the controller's library is loaded.
TEST_P(UnknownObjects, StillNeedTheirSize) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  const CliRun run = RunCli(GetParam().args);
  EXPECT_EQ(run.status, ToInt(ExitStatus::kBadArguments)) << run.out;
  EXPECT_THAT(run.err, HasSubstr(GetParam().err));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(sim.CallCount("ecGn_LoadDevice"), 0u);
}

// Not all of these objects are unknown. 0x2012 is in the table but is the same for every axis, so
// --axis is what gets refused. 0x6081 is known too, but with --slave the size has to be given. For
// 0x6099 the table has the subindexes 1 and 2 but not 3, so the lookup goes by index and subindex
// together.
INSTANTIATE_TEST_SUITE_P(
    Table, UnknownObjects,
    ::testing::Values(
        UnknownCase{{"sdo", "read", "0x3000:0"},
                    "SIZE is required: 0x3000:00 is not in the drive's object table"},
        UnknownCase{{"sdo", "read", "0x2012:0", "--axis", "2"},
                    "--axis 2: object 0x2012 is not a profile object (0x6000-0x67FF, given as "
                    "axis 1's) and is the same for every axis"},
        UnknownCase{{"sdo", "read", "0x6081:0", "--slave", "0"}, "SIZE is required with --slave"},
        UnknownCase{{"sdo", "read", "1", "0x3000:0"},
                    "'0x3000:0': 0x3000:00 is not in the drive's object table: give its size"},
        UnknownCase{{"expect", "1", "0x3000:1", "5"},
                    "'0x3000:1': 0x3000:01 is not in the drive's object table: give its size"},
        UnknownCase{{"params", "save", "1", "f.json", "0x6099:3"},
                    "'0x6099:3': 0x6099:03 is not in the drive's object table: give its size"}),
    [](const ::testing::TestParamInfo<UnknownCase>& param_info) {
      // Named by index, as for the homing refusals, since these cases have no name field either.
      return "case" + std::to_string(param_info.index);
    });

}  // namespace
