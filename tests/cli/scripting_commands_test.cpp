// The commands drive testers script (params, wait, sleep, expect, record, fault-reset, sdo read of
// a list, run --check, --version) in-process against the simulated controller in stepped mode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/drive_io/exit_status.h"
#include "cli/output/plot.h"
#include "cli/output/record_csv.h"
#include "tests/cli/sequence_case.h"
#include "tests/support/environment.h"

namespace {

using clitest::CliRun;
using clitest::RunCli;
using clitest::ToolOwnsTheNetwork;
using simtest::SimHarness;
using ::testing::HasSubstr;
using ::testing::Not;
using vexo_cli::ExitStatus;
using vexo_cli::ToInt;

namespace fs = std::filesystem;
using clitest::NoChange;

// Gives a reference into config, so what a test sets through it changes config itself. The changes
// must be made before SimHarness is built from config. Index 3 is the fourth entry of "slaves",
// the drive whose faults the tests here set.
nlohmann::json& Drive(nlohmann::json& config) {
  return config["slaves"][3];
}

// Opens in binary mode so that PNG bytes and line ends arrive unchanged. A file that cannot be
// opened reads as an empty string, so a comparison with the expected text fails rather than the
// read itself.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A line end closes a line and does not begin another: "a\nb\n" gives two lines, not three. The
// row counts below rest on this.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A scratch directory of its own per test, removed afterwards.
class Scratch {
 public:
  // Has to be made while a test runs, as the directory's name is built from the current test's
  // suite and name. A second Scratch in the same test would get the same directory and empty it.
  Scratch() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "vexo-drive-" + std::string(info->test_suite_name()) + "-" + info->name();
    // The names of parameterized tests hold slashes, which would make nested directories: suite
    // "Table/ParamsFiles" with test "TellWhatIsWrong/not_json" becomes
    // "vexo-drive-Table_ParamsFiles-TellWhatIsWrong_not_json".
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = fs::temp_directory_path() / name;
    // The name is the same in each run, so files left by a run that was killed before its
    // destructor would otherwise show up in Entries().
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Scratch() {
    // The overload with an error code does not throw when the file system refuses the removal; an
    // exception leaving a destructor would end the test program.
    std::error_code error;
    fs::remove_all(dir_, error);
  }
  // Returns a string, not a path, so that the result can be joined straight into command lines and
  // expected messages. It only forms the name: nothing is created, and "no/such.csv" may lead
  // through a folder that does not exist.
  std::string operator/(const std::string& name) const { return (dir_ / name).string(); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator lists in no fixed order; sorting lets two listings, or a listing and a
    // literal, be compared with ==. Folders inside are listed by name but not entered.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path dir_;
};

// Runs the tool with Ctrl-C arriving once, millis of virtual time after the start.
CliRun WithCtrlCAfter(SimHarness& sim, uint64_t millis, const std::function<CliRun()>& run) {
  // The due time counts from the clock's present reading, not from zero, because a test may
  // already have run the tool on the same simulation. Millis are turned into the clock's
  // microseconds: 2000 becomes 2000000.
  const uint64_t due = sim.clock().NowMicros() + millis * 1000;
  bool raised = false;
  // The clock may step past the due time without stopping on it, hence >=, and raised keeps later
  // steps from sending the signal again. std::raise runs the handler in the calling thread before
  // it returns. Without a handler SIGINT would end the test program, so the due time has to fall
  // while the tool is running.
  const int listener = sim.clock().Attach([due, &raised](uint64_t now_micros) {
    if (!raised && now_micros >= due) {
      raised = true;
      std::raise(SIGINT);
    }
  });
  CliRun result = run();
  // The listener holds a reference to the local variable raised, so it must be gone from the clock
  // before this function returns.
  sim.clock().Detach(listener);
  return result;
}

// ---- params ----------------------------------------------------------------------------------

TEST(Params, SaveChangeDiffLoadDiffComesBackToTheSavedSet) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  Scratch scratch;
  const std::string file = scratch / "axis1.json";
  // The object given after FILE is saved in addition to the usual set, which makes 21 parameters
  // here against the 20 of a plain save. The steps between save and diff change four of them.
  // After the load the last diff, with --exit-code, must find nothing, and the sequence must still
  // end with 0.
  const CliRun run =
      RunCli({"run", "-"}, "params save 1 " + file + " 0x2012:0:2\n" +
                               "profile write 1 --velocity 20000 --acceleration 50000 "
                               "--target-velocity -7\n"
                               "sdo write 0x2012:0 2 50\n"
                               "params diff 1 " +
                               file + "\n" + "params load 1 " + file + "\n" + "params diff 1 " +
                               file + " --exit-code\n");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_THAT(run.out, HasSubstr("axis 1: 21 parameters saved to " + file +
                                 " (vendor 0x00005A4B, product 0x50323766"));
  // Three differences come from the one profile write (velocity, acceleration, target velocity)
  // and the fourth from the SDO write to 0x2012.
  EXPECT_THAT(run.out, HasSubstr("axis 1 against " + file + ": 4 differences in 21 parameters\n"));
  // The end of the heading is matched together with the rows, so the four rows must follow it
  // directly and in this order. The -7 also shows that the target velocity is compared as a signed
  // number.
  EXPECT_THAT(run.out, HasSubstr("differences in 21 parameters\n"
                                 "  0x6081:00 profile velocity           file 10000        "
                                 "drive 20000\n"
                                 "  0x6083:00 profile acceleration       file 100000       "
                                 "drive 50000\n"
                                 "  0x60FF:00 target velocity            file 0            "
                                 "drive -7\n"
                                 "  0x2012:00 servo lag                  file 200          "
                                 "drive 50\n"));
  EXPECT_THAT(run.out, HasSubstr("21 of 21 parameters from " + file + " written and read back"));
  EXPECT_THAT(run.out, HasSubstr(": no differences in 21 parameters\n"));

  const auto saved = nlohmann::json::parse(ReadText(file));
  EXPECT_EQ(saved["format"], "vexo-drive parameters");
  EXPECT_EQ(saved["drive"]["product_code"], "0x50323766");
  EXPECT_EQ(saved["axis"], 1);
  ASSERT_EQ(saved["parameters"].size(), 21u);
  // The whole entry is compared, so a key added to or dropped from the file format fails here.
  // Identity codes are stored as hex strings, while the value is a plain JSON number. The position
  // in the list matters too: other tests change entries by index.
  EXPECT_EQ(saved["parameters"][6], (nlohmann::json{{"object", "0x6098:00"},
                                                    {"name", "homing method"},
                                                    {"size", 2},
                                                    {"signed", true},
                                                    {"value", 17}}));
}

TEST(Params, ASetSavedFromOneAxisLoadsOntoAnother) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  Scratch scratch;
  const std::string file = scratch / "axis1.json";
  // 12345 and 18 differ from the 10000 and 17 that axis 1 starts with, so reading them back on
  // axis 4 shows that they came through the file. The file names axis 1, and the load onto axis 4
  // is still accepted.
  const CliRun run =
      RunCli({"run", "-"},
             "profile write 1 --velocity 12345\n"
             "homing write 1 --method 18\n"
             "params save 1 " +
                 file + "\n" + "params load 4 " + file + "\n" + "profile read 4\nhoming read 4\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("axis 4 profile\n  Work Speed        12345\n"));
  EXPECT_THAT(run.out, HasSubstr("axis 4 homing\n  Home Method       18\n"));
}

TEST(Params, AFileOfAnotherProductIsRefusedUnlessForced) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  Scratch scratch;
  const std::string file = scratch / "other.json";
  ASSERT_EQ(RunCli({"params", "save", "1", file}).status, 0);
  auto json = nlohmann::json::parse(ReadText(file));
  // The vendor stays as saved, so the product code alone must be enough to refuse the file. The
  // first value is changed as well, so that a later profile read tells whether the load wrote
  // anything.
  json["drive"]["product_code"] = "0x12345678";
  json["parameters"][0]["value"] = 33333;
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // tool opens the file.
  std::ofstream(file) << json.dump(2);

  const CliRun refused = RunCli({"run", "-"}, "params load 1 " + file + "\nprofile read 1\n");
  EXPECT_EQ(refused.status, ToInt(ExitStatus::kOperationFailed));
  EXPECT_THAT(refused.err, HasSubstr(file + " was saved from vendor 0x00005A4B, product "
                                            "0x12345678; this drive is vendor 0x00005A4B, "
                                            "product 0x50323766. Nothing was written (--force "
                                            "loads it all the same).\n"));
  // A failing command ends the sequence, so the profile read after the refused load must leave no
  // trace in the output.
  EXPECT_THAT(refused.out, Not(HasSubstr("profile read")));

  // The same file and the same drive: with --force the mismatch is still told on standard error,
  // but the load goes on and ends with 0. The 33333 put into the file then shows as the work
  // speed.
  const CliRun forced =
      RunCli({"run", "-"}, "params load 1 " + file + " --force\nprofile read 1\n");
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_THAT(forced.err, HasSubstr("Loading it as --force asks."));
  EXPECT_THAT(forced.out, HasSubstr("  Work Speed        33333\n"));
}

TEST(Params, AWriteTheDriveRefusesIsToldAndTheOthersStillLoad) {
  auto config = SimHarness::DefaultConfig();
  // The abort is limited to writes, because the save below has to read 0x6083 without an error
  // before the load can be refused on it.
  Drive(config)["faults"]["sdo_aborts"] = {
      {{"index", "0x6083"}, {"direction", "write"}, {"code", "0x06090030"}}};
  SimHarness sim(config, ToolOwnsTheNetwork());
  Scratch scratch;
  const std::string file = scratch / "axis1.json";
  ASSERT_EQ(RunCli({"params", "save", "1", file}).status, 0);
  auto json = nlohmann::json::parse(ReadText(file));
  // The refused entry stands before another changed one, so a load that stopped at the first
  // failure would not get as far as 0x6084.
  json["parameters"][1]["value"] = 50000;  // 0x6083, refused
  json["parameters"][2]["value"] = 60000;  // 0x6084
  std::ofstream(file) << json.dump(2);

  // Every other value is written and read back, the deceleration after it too.
  const CliRun run = RunCli({"params", "load", "1", file});
  EXPECT_EQ(run.status, ToInt(ExitStatus::kOperationFailed));
  // Standard error is compared whole: the one refused write is the one complaint, with no
  // follow-up message from the read back.
  EXPECT_EQ(run.err,
            "0x6083:00 profile acceleration: write of 0x6083:00 (4 bytes): abort code 0x06090030: "
            "value range of parameter exceeded\n");
  // 20 parameters in the file less the one refused gives 19. The command reports the partial load
  // on standard output and still ends with a failure status.
  EXPECT_EQ(run.out, "axis 1: 19 of 20 parameters from " + file + " written and read back\n");
}

// A params command run on a file that setup prepares in the test's scratch directory. The text in
// err need only occur somewhere in standard error, since the full message begins with a path that
// differs between machines.
struct FileCase {
  const char* name;
  std::function<std::string(const Scratch&)> setup;  // returns the FILE argument
  std::vector<std::string> command;                  // FILE appended
  std::string err;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// FileCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

class ParamsFiles : public ::testing::TestWithParam<FileCase> {};

// A file that cannot be read, or is no parameter set, or cannot be written, is told with the
// system's reason or what is wrong in it; an existing file is never lost to a failed save.
TEST_P(ParamsFiles, TellWhatIsWrong) {
  const FileCase& c = GetParam();
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  Scratch scratch;
  std::vector<std::string> args = c.command;
  args.push_back(c.setup(scratch));
  // Listed after setup has run, so that what setup made counts as already there and a difference
  // afterwards comes from the tool.
  const auto before = scratch.Entries();
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.status, ToInt(ExitStatus::kOperationFailed)) << run.out << run.err;
  EXPECT_THAT(run.err, HasSubstr(c.err));
  EXPECT_EQ(scratch.Entries(), before) << "no file made, no temporary left";
  // The failure must not skip the closing of the network, nor close it twice.
  EXPECT_EQ(sim.CallCount("ecGn_UnloadDevices"), 1u);
}

// The file has the same name each time, and the expected messages of the table begin with that
// "set.json".
std::string WriteFile(const Scratch& scratch, const std::string& text) {
  const std::string file = scratch / "set.json";
  std::ofstream(file) << text;
  return file;
}

// The opening of a parameter file, left unclosed: a case adds its "parameters" list and the final
// brace. The vendor and product are those of the simulated drive, so a case built on it is refused
// for its entry and not for coming from another product.
const char* const kValidHead =
    R"({"format":"vexo-drive parameters","version":1,"drive":{"vendor_id":"0x00005A4B",)"
    R"("product_code":"0x50323766","revision":"0x00010000","serial":"0x00000001"},"axis":1,)";

// The rows go from the outside of a file to the inside: it cannot be read, is not JSON, is not a
// parameter file, has an entry that disagrees with the object table, or has a bad axis. The last
// two are saves whose target cannot be written. The "Is a directory" and "No such file" texts are
// the system's own.
INSTANTIATE_TEST_SUITE_P(
    Table, ParamsFiles,
    ::testing::Values(
        FileCase{"load_missing",
                 [](const Scratch& s) { return s / "none.json"; },
                 {"params", "load", "1"},
                 "none.json: No such file or directory\n"},
        FileCase{"diff_directory",
                 [](const Scratch& s) { return s / "."; },
                 {"params", "diff", "1"},
                 ": Is a directory\n"},
        FileCase{"not_json",
                 [](const Scratch& s) { return WriteFile(s, "{ profile: 1"); },
                 {"params", "load", "1"},
                 "set.json: not JSON\n"},
        FileCase{"not_a_parameter_file",
                 [](const Scratch& s) { return WriteFile(s, R"({"slaves": []})"); },
                 {"params", "diff", "1"},
                 "set.json: not a parameter file (its \"format\" is not \"vexo-drive "
                 "parameters\")\n"},
        FileCase{"value_too_big",
                 [](const Scratch& s) {
                   // 40000 would fit two unsigned bytes, which reach 65535, but the entry is
                   // signed and ends at 32767. The range is therefore taken from size and sign
                   // together.
                   return WriteFile(s, std::string(kValidHead) +
                                           R"("parameters":[{"object":"0x6098:0","size":2,)"
                                           R"("signed":true,"value":40000}]})");
                 },
                 {"params", "load", "1"},
                 "set.json: parameters[0]: 0x6098:00 homing method: 40000 is "
                 "outside -32768 to 32767\n"},
        // Each entry agrees with the object table, or the file is refused before
        // anything is written, naming the entry.
        FileCase{"sign_against_the_table",
                 [](const Scratch& s) {
                   // The first entry is correct and the second is not, so the message has to count
                   // from zero and say parameters[1]. The sub-index may be written "01" as well as
                   // "1".
                   return WriteFile(s, std::string(kValidHead) +
                                           R"("parameters":[{"object":"0x6081:0","size":4,)"
                                           R"("signed":false,"value":100},)"
                                           R"({"object":"0x6099:01","size":4,)"
                                           R"("signed":true,"value":-5}]})");
                 },
                 {"params", "load", "1"},
                 "set.json: parameters[1]: 0x6099:01 homing switch search speed is "
                 "unsigned, not signed\n"},
        FileCase{"size_against_the_table",
                 [](const Scratch& s) {
                   // The value 5 would fit two bytes. The entry is refused because its size
                   // differs from the table's 4 bytes, not because of its value.
                   return WriteFile(s, std::string(kValidHead) +
                                           R"("parameters":[{"object":"0x6099:1","size":2,)"
                                           R"("signed":false,"value":5}]})");
                 },
                 {"params", "load", "1"},
                 "set.json: parameters[0]: 0x6099:01 homing switch search speed is 4 "
                 "bytes, not 2\n"},
        FileCase{"object_without_a_sub_index",
                 [](const Scratch& s) {
                   // A missing sub-index is an error; it is not read as sub-index 0.
                   return WriteFile(s, std::string(kValidHead) +
                                           R"("parameters":[{"object":"0x6099","size":1,)"
                                           R"("signed":false,"value":5}]})");
                 },
                 {"params", "load", "1"},
                 "set.json: parameters[0]: \"object\" must be \"INDEX:SUB\""},
        FileCase{"object_the_table_does_not_describe",
                 [](const Scratch& s) {
                   // The entry is well formed in itself; it fails because the object table has no
                   // 0x3000 to check its size and sign against.
                   return WriteFile(s, std::string(kValidHead) +
                                           R"("parameters":[{"object":"0x3000:0","size":2,)"
                                           R"("signed":false,"value":5}]})");
                 },
                 {"params", "load", "1"},
                 "set.json: parameters[0]: 0x3000:00 is not in the drive's object "
                 "table"},
        FileCase{"axis_out_of_range",
                 [](const Scratch& s) {
                   // Writes its own head because kValidHead already fixes the axis at 1. The list
                   // is empty, so no entry can be the cause of the refusal.
                   return WriteFile(s, std::string(R"({"format":"vexo-drive parameters",)") +
                                           R"("version":1,"drive":{"vendor_id":"0x1",)"
                                           R"("product_code":"0x2","revision":"0x3",)"
                                           R"("serial":"0x4"},"axis":9,"parameters":[]})");
                 },
                 {"params", "load", "1"},
                 "\"axis\" must be 1 to 6\n"},
        FileCase{"save_into_missing_directory",
                 [](const Scratch& s) { return s / "no/such/dir/set.json"; },
                 {"params", "save", "1"},
                 "no/such/dir/set.json: the folder "},
        FileCase{"save_over_a_directory",
                 [](const Scratch& s) {
                   // The folder is made before the test takes its first listing, so it belongs to
                   // the expected entries, and the save must leave it in place.
                   fs::create_directory(s / "taken");
                   return s / "taken";
                 },
                 {"params", "save", "1"},
                 "taken: it is a folder\n"}),
    [](const ::testing::TestParamInfo<FileCase>& param_info) {
      // GoogleTest accepts letters, digits and underscores in these names and wants each to be
      // unique, so the name of a new row has to keep to that.
      return std::string(param_info.param.name);
    });

TEST(Params, ASaveThatCannotReadEveryValueKeepsTheExistingFile) {
  auto config = SimHarness::DefaultConfig();
  // The save fails on a read here, unlike the load test above, whose abort is limited to writes.
  Drive(config)["faults"]["sdo_aborts"] = {{{"index", "0x609A"}, {"code", "0x08000022"}}};
  SimHarness sim(config, ToolOwnsTheNetwork());
  Scratch scratch;
  const std::string file = scratch / "axis1.json";
  // The old content is not even JSON, so finding it unchanged afterwards shows that the save
  // neither replaced nor emptied the file.
  std::ofstream(file) << "the set saved yesterday";
  const CliRun run = RunCli({"params", "save", "1", file});
  EXPECT_EQ(run.status, ToInt(ExitStatus::kOperationFailed));
  EXPECT_THAT(run.err, HasSubstr("0x609A:00 homing acceleration: read of 0x609A:00 (4 bytes): "
                                 "abort code 0x08000022"));
  EXPECT_THAT(run.err, HasSubstr(file + ": not written, as not every parameter could be read"));
  EXPECT_EQ(ReadText(file), "the set saved yesterday");
  // The listing also shows that no half-written temporary stays beside the old file.
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"axis1.json"});
}

// ---- wait, expect, sleep, fault-reset -----------------------------------------------------------

using StepCase = clitest::SequenceCase;

// Runs short command sequences that wait for or check something on a drive, and compares the exit
// status and messages with the row.
class CheckingSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(CheckingSteps, EndWithWhatTheDriveShows) {
  const StepCase& c = GetParam();
  const clitest::SequenceRun run = clitest::RunAndCheck(c);
  // An empty string occurs in any text, so looking for it would prove nothing. A row with an empty
  // err therefore asks for a standard error that is really empty.
  if (c.err[0] == '\0') {
    EXPECT_EQ(run.err, "");
  }
}

// Makes axis 1 fault at cycle 400. The rows using it start a move to 40000, which at 10000
// counts/s takes at least 4 s, and expect the fault to come before the target.
void FaultAt400(nlohmann::json& config) {
  Drive(config)["drive"]["faults"] = {{{"axis", 1}, {"cycle", 400}, {"code", "0x7305"}}};
}

// Rows give the config change, the commands, the exit status and texts to find in standard output
// and standard error. The same fault fails a wait for a position but satisfies a wait for fault.
// Objects are named as for axis 1 and shifted by 0x800 for the next axis: 0x6098 on axis 2 is
// 0x6898. A negative bound makes expect read the object as signed, so -3000 lies in -3010..-2990
// instead of reading as a large unsigned number.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckingSteps,
    ::testing::Values(
        StepCase{"wait_position_within_window", NoChange,
                 "servo on 1; move abs 1 5000; wait 1 position=5000 --window 10\n",
                 ExitStatus::kSuccess, "axis 1: position=5000 after ", ""},
        StepCase{"wait_velocity_zero_after_halt", NoChange,
                 "servo on 2; move vel 2 4000 --wait; halt 2; wait 2 velocity-zero --window 0\n",
                 ExitStatus::kSuccess, ", velocity 0)\n", ""},
        StepCase{"wait_bit_clear", NoChange, "wait 3 not-operation-enabled\n", ExitStatus::kSuccess,
                 "axis 3: not-operation-enabled after 0 ms (status word 0x0250: Switch on "
                 "disabled, position 0, velocity 0)\n",
                 ""},
        StepCase{"wait_times_out", NoChange, "wait 1 operation-enabled --timeout 200\n",
                 ExitStatus::kTimeOut, "",
                 "time-out: axis 1 did not show operation-enabled within 200 ms (status word "
                 "0x0250: Switch on disabled, position 0, velocity 0)\n"},
        StepCase{"wait_ends_on_a_fault", FaultAt400,
                 "servo on 1; move abs 1 40000; wait 1 position=40000\n",
                 ExitStatus::kOperationFailed, "",
                 "axis 1 faulted while waiting for position=40000 (status word 0x"},
        StepCase{"wait_for_the_fault_itself", FaultAt400,
                 "servo on 1; move abs 1 40000; wait 1 fault --timeout 1000\n",
                 ExitStatus::kSuccess, "axis 1: fault after ", ""},
        StepCase{"fault_reset_clears_the_fault", FaultAt400,
                 "servo on 1; move abs 1 40000; wait 1 fault; fault-reset 1; expect 1 state "
                 "switch-on-disabled; expect 1 error-code 0\n",
                 ExitStatus::kSuccess,
                 "axis 1: fault reset: Switch on disabled; remote (status word 0x0250). Servo ON "
                 "enables it again.\n",
                 ""},
        StepCase{"fault_reset_refuses_an_axis_without_fault", NoChange, "fault-reset 2\n",
                 ExitStatus::kOperationFailed, "", "axis 2 is not in fault (Switch on disabled)\n"},
        StepCase{"expect_state", NoChange, "expect 1 state switch-on-disabled\n",
                 ExitStatus::kSuccess,
                 "axis 1: state is switch-on-disabled (status word 0x0250) (expected "
                 "switch-on-disabled)\n",
                 ""},
        StepCase{"expect_state_fails_with_what_was_seen", NoChange,
                 "expect 1 state operation-enabled\nstate 1\n", ExitStatus::kOperationFailed, "",
                 "expect failed: axis 1 state is switch-on-disabled (status word 0x0250), "
                 "expected operation-enabled\n-:1: stopped at: expect 1 state operation-enabled "
                 "(exit status 1)\n"},
        StepCase{"expect_position_in_range_after_the_move", NoChange,
                 "servo on 1; move abs 1 20000 --wait; expect 1 position 19990..20010; expect 1 "
                 "command-position 20000\n",
                 ExitStatus::kSuccess, "axis 1: command-position is 20000 (expected 20000)\n", ""},
        StepCase{"expect_object_of_another_axis", NoChange, "expect 2 0x6098:0:2 17\n",
                 ExitStatus::kSuccess, "axis 2: 0x6898:00 is 17 (expected 17)\n", ""},
        StepCase{"expect_object_out_of_range", NoChange, "expect 1 0x6081:0:4 9000..9999\n",
                 ExitStatus::kOperationFailed, "",
                 "expect failed: axis 1 0x6081:00 is 10000, expected 9000..9999\n"},
        StepCase{"expect_signed_when_a_bound_is_negative", NoChange,
                 "servo on 1; move abs 1 -3000 --wait; expect 1 0x6064:0:4 -3010..-2990\n",
                 ExitStatus::kSuccess, "(expected -3010..-2990)\n", ""},
        StepCase{"expect_al_state_by_name", NoChange, "expect 1 al-state op\n",
                 ExitStatus::kSuccess, "axis 1: al-state is OP (expected op)\n", ""},
        StepCase{"expect_an_object_that_is_not_there", NoChange, "expect 1 0x5FFF:0:4 0\n",
                 ExitStatus::kOperationFailed, "",
                 "expect: read of 0x5FFF:00 (4 bytes): abort code 0x06020000"},
        StepCase{"sleep", NoChange, "sleep 250\n", ExitStatus::kSuccess, "slept 250 ms\n", ""}),
    [](const ::testing::TestParamInfo<StepCase>& param_info) {
      // The row's name becomes part of the test's name, so a single row can be run with a filter.
      return std::string(param_info.param.name);
    });

TEST(Sleep, TakesItsTimeAndEndsOnCtrlC) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  const uint64_t before = sim.clock().NowMicros();
  ASSERT_EQ(RunCli({"sleep", "1500"}).status, 0);
  // 1500 ms are 1500000 microseconds of virtual time. The test asks for at least that much, since
  // starting and stopping the tool may move the clock as well.
  EXPECT_GE(sim.clock().NowMicros() - before, 1500000u);

  // The signal comes 2 s into a sleep of 60 s, so the sleep has to end early, and the state
  // command after it must not run.
  const CliRun run = WithCtrlCAfter(sim, 2000, [] {
    return RunCli({"run", "-"}, "sleep 60000\nstate 1\n");
  });
  EXPECT_EQ(run.status, ToInt(ExitStatus::kInterrupted));
  EXPECT_THAT(run.err, HasSubstr("of 60000 ms of sleep\n"));
  EXPECT_THAT(run.out, Not(HasSubstr("state 1")));
}

// ---- record ------------------------------------------------------------------------------------

TEST(Record, SamplesEveryMillisecondOrPeriodWithTimeStamps) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  Scratch scratch;
  const std::string file = scratch / "axes.csv";
  // Both ends of the duration are sampled: 0 to 100 ms at one sample each millisecond makes 101
  // samples, not 100.
  const CliRun run = RunCli({"record", "1", "3", "--duration", "100", "--out", file});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "recorded 101 samples to " + file + "\n");
  const auto lines = Lines(ReadText(file));
  // A sample writes a row for each axis, so the file has the header and 2 * 101 rows. Rows of one
  // sample share a time stamp and follow the order of the axes on the command line.
  ASSERT_EQ(lines.size(), 1u + 2 * 101);
  EXPECT_EQ(lines[0], vexo_cli::kRecordCsvHeader);
  EXPECT_EQ(lines[1], "0.000,1,0x0000,0x0250,0,0,0,0,0,0");
  EXPECT_EQ(lines[2], "0.000,3,0x0000,0x0250,0,0,0,0,0,0");
  EXPECT_EQ(lines[3].substr(0, 8), "1.000,1,");
  EXPECT_EQ(lines.back().substr(0, 10), "100.000,3,");

  // Writes over the file of the first run. With a period of 25 ms the samples fall at 0, 25, 50,
  // 75 and 100 ms, so one axis gives five rows and the header makes six; rows[2] is the second
  // sample.
  const CliRun slower =
      RunCli({"record", "2", "--duration", "100", "--period", "25", "--out", file});
  ASSERT_EQ(slower.status, 0) << slower.err;
  const auto rows = Lines(ReadText(file));
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[2].substr(0, 9), "25.000,2,");
}

TEST(Record, AMoveRecordsItselfFromItsStartToItsEnd) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  Scratch scratch;
  const std::string file = scratch / "move.csv";
  const CliRun run =
      RunCli({"run", "-"}, "servo on 1\nmove abs 1 5000 --wait --record " + file + "\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("axis 1: absolute move to 5000: target reached after"));
  EXPECT_THAT(run.out, HasSubstr(" samples to " + file + "\n"));
  const auto lines = Lines(ReadText(file));
  // At that speed the move takes at least 0.5 s, or 500 rows of a millisecond each, and speeding
  // up and slowing down add to it.
  ASSERT_GT(lines.size(), 500u);  // 5000 counts at 10000 counts/s
  EXPECT_EQ(lines[1].substr(0, 8), "0.000,1,");
  // The first sample must be taken before the move is commanded; otherwise the recording would
  // miss its beginning.
  EXPECT_THAT(lines[1], HasSubstr(",0x0237,")) << "enabled, before the set-point";
  // Every millisecond of the move, in order.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, lines[i].find(',')), std::to_string(i - 1) + ".000");
  }
  // The recording must reach the end of the move: the last row already holds the target of 5000.
  EXPECT_THAT(lines.back(), HasSubstr(",1,1,5000,0,5000,"));
}

TEST(Record, AMissingDirectoryIsToldAndCtrlCKeepsWhatWasRecorded) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  Scratch scratch;
  const CliRun missing =
      RunCli({"record", "1", "--duration", "10", "--out", scratch / "no/such.csv"});
  EXPECT_EQ(missing.status, ToInt(ExitStatus::kOperationFailed));
  EXPECT_THAT(missing.err, HasSubstr("cannot write " + (scratch / "no/such.csv") + ": the folder " +
                                     (scratch / "no") + " does not exist\n"));

  const std::string file = scratch / "part.csv";
  // Interrupts the recording after 2 s of virtual time. That leaves room for about 2000 rows, so
  // the bound of 100 below is wide enough for the time the tool needs to start.
  const CliRun run = WithCtrlCAfter(sim, 2000, [&] {
    return RunCli({"record", "1", "--duration", "60000", "--out", file});
  });
  EXPECT_EQ(run.status, ToInt(ExitStatus::kInterrupted));
  EXPECT_THAT(run.err, HasSubstr(" of 60000 ms; what was recorded is kept\n"));
  EXPECT_GT(Lines(ReadText(file)).size(), 100u);
  // The listing covers both runs: the interrupted one leaves no temporary, and the failed one did
  // not create the folder "no".
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"part.csv"});
}

// Sets PATH for the life of the object.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& path) {
    // Copied into a string before Set, as a change of the environment may invalidate the pointer
    // that getenv returned.
    if (const char* old = std::getenv("PATH")) old_ = old;
    Set(path);
  }
  // PATH belongs to the whole process, so it has to be put back for the tests that run after this
  // one.
  ~ScopedPath() { Set(old_); }

 private:
  static void Set(const std::string& value) {
    test_support::SetEnvironmentVariableTo("PATH", value.c_str());
  }
  std::string old_;
};

TEST(Record, PlotTellsWhenGnuplotIsMissingAndKeepsTheSamples) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  Scratch scratch;
  const std::string csv = scratch / "r.csv";
  CliRun run;
  {
    // The folder "empty" is never created, so no program can be found through PATH. The block ends
    // right after the run, which restores PATH before the checks.
    ScopedPath no_programs(scratch / "empty");
    run = RunCli({"record", "1", "--duration", "20", "--out", csv, "--plot", scratch / "r.png"});
  }
  EXPECT_EQ(run.status, ToInt(ExitStatus::kOperationFailed));
  EXPECT_THAT(run.err, HasSubstr("cannot draw " + (scratch / "r.png") +
                                 ": gnuplot is not installed (on Debian: apt-get install "
                                 "gnuplot-nox); the samples are in " +
                                 csv + "\n"));
  // The samples from 0 to 20 ms are 21 rows, and the header makes 22: the failed drawing costs
  // nothing of the recording, although the command ends with a failure status.
  EXPECT_EQ(Lines(ReadText(csv)).size(), 22u);
}

TEST(Record, PlotDrawsAPngWithGnuplot) {
  // A machine without gnuplot skips the test instead of failing it; the test above covers what the
  // tool says in that case.
  if (vexo_cli::FindGnuplot().empty()) {
    GTEST_SKIP() << "gnuplot is not installed here (tools/deps.sh installs it on Debian)";
  }
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  Scratch scratch;
  // The apostrophe and the spaces are there on purpose, for the second run below. That run passes
  // its arguments as a list, so the name reaches the tool in one piece.
  const std::string png = scratch / "it's a move.png";
  const CliRun run =
      RunCli({"run", "-"}, "servo on 1\nmove rel 1 3000 --wait --record " + (scratch / "m.csv") +
                               " --plot " + (scratch / "move.png") + "\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr(", drawn in " + (scratch / "move.png") + "\n"));
  // These are the eight bytes every PNG file begins with. They include both kinds of line end, so
  // they match only because ReadText does not translate line ends. The escape \x89 stops before
  // the P, which is no hex digit.
  EXPECT_EQ(ReadText(scratch / "move.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  // A quote in a name reaches gnuplot as part of the name.
  ASSERT_EQ(
      RunCli({"record", "1", "--duration", "5", "--out", scratch / "q.csv", "--plot", png}).status,
      0);
  EXPECT_EQ(ReadText(png).substr(0, 4), "\x89PNG");
}

// ---- sdo read of a list, watch columns, --version ----------------------------------------------

TEST(SdoReadList, ReadsEachObjectOfTheAxisAndGoesOnPastAFailure) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  // The third object does not exist, and three more follow it, so a read that stopped at the
  // failure would be noticed. The sizes and the text form are mixed to show that each object is
  // read in its own way.
  const CliRun run = RunCli({"sdo", "read", "2", "0x6041:0:2", "0x6081:0:4", "0x5FFF:0:4",
                             "0x1000:0:4", "0x100A:0:text", "0x6098:0:2", "--signed"});
  EXPECT_EQ(run.status, ToInt(ExitStatus::kOperationFailed));
  // On axis 2 the drive objects are shifted by 0x800, so 0x6041 is shown as 0x6841 and 0x6081 as
  // 0x6881, while 0x1000 keeps its number. The line for 0x1000 follows directly after 0x6881: the
  // failed object leaves no gap on standard output.
  EXPECT_THAT(run.out, HasSubstr("0x6841:00 = 592 (0x0250)\n0x6881:00 = 10000 (0x00002710)\n"
                                 "0x1000:00 = "));
  EXPECT_THAT(run.out, HasSubstr("0x100A:00 = \""));
  EXPECT_THAT(run.out, HasSubstr("0x6898:00 = 17 (0x0011)\n"));
  EXPECT_EQ(run.err,
            "SDO read of 0x5FFF:00 (4 bytes) failed: abort code 0x06020000: object does not "
            "exist in the object dictionary\n");

  // The drive's device name is longer than one read of the controller library carries.
  const CliRun name = RunCli({"sdo", "read", "1", "0x1008:0:text"});
  EXPECT_EQ(name.status, ToInt(ExitStatus::kOperationFailed));
  EXPECT_THAT(name.err, HasSubstr("0x06070010: data type does not match, length of service "
                                  "parameter does not match (the text is longer than the 8 "
                                  "bytes one read of the controller library carries)\n"));

  const CliRun json = RunCli({"--json", "sdo", "read", "1", "0x603F:0:2", "0x6061:0:1"});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto parsed = nlohmann::json::parse(json.out);
  // Objects come in the order of the command line, and axis 1 keeps the numbers as given. The hex
  // form has two digits for each byte read, so the one-byte 0x6061 gives "0x00".
  EXPECT_EQ(parsed["objects"][0]["object"], "0x603F:00");
  EXPECT_EQ(parsed["objects"][0]["value"], 0);
  EXPECT_EQ(parsed["objects"][1]["hex"], "0x00");
}

TEST(Version, IsShownWithoutTouchingTheNetwork) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  const CliRun run = RunCli({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "vexo-drive 1.0.0.1\n");
  // Counting calls to the simulated library shows that the version is answered before the
  // controller is loaded.
  EXPECT_EQ(sim.CallCount("ecGn_LoadDevice"), 0u);
}

// ---- run --check -------------------------------------------------------------------------------

TEST(RunCheck, ReadsAndResolvesTheFileWithoutTheNetwork) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  Scratch scratch;
  const std::string seq = scratch / "c.seq";
  std::ofstream(seq) << "params save 1 " << (scratch / "p.json") << "\n"
                     << "profile write 1 --velocity 2000\n"
                     << "params diff 1 " << (scratch / "p.json") << "   # saved on line 1\n"
                     << "servo on 3; move abs 3 100 --wait --record " << (scratch / "m.csv")
                     << "\nwait 3 velocity-zero; expect 3 position 90..110\n";
  const CliRun good = RunCli({"run", "--check", seq});
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.out, seq +
                          ": 7 commands checked, drive axes 1, 3; the network was not "
                          "touched\n");

  std::ofstream(seq) << "servo on 1\nparams load 1 " << (scratch / "never.json") << "\n"
                     << "record 1 --duration 10 --out " << (scratch / "x/y.csv") << "\n";
  const CliRun unresolved = RunCli({"run", "--check", seq});
  EXPECT_EQ(unresolved.status, ToInt(ExitStatus::kBadArguments));
  EXPECT_THAT(unresolved.err,
              HasSubstr(seq + ":2: " + (scratch / "never.json") + ": No such file or directory\n"));
  EXPECT_THAT(unresolved.err, HasSubstr(seq + ":3: " + (scratch / "x/y.csv") + ": the folder " +
                                        (scratch / "x") + " does not exist\n"));

  // A command that cannot be understood is reported with its file and line as well, although the
  // sequence is never started.
  std::ofstream(seq) << "servo on 1\nwait 1 sideways\n";
  const CliRun bad = RunCli({"run", "--check", seq});
  EXPECT_EQ(bad.status, ToInt(ExitStatus::kBadArguments));
  EXPECT_THAT(bad.err, HasSubstr(seq + ":2: 'sideways' is not a condition"));

  // A sequence file that cannot be opened counts as a bad argument, not as a failed operation.
  const CliRun missing = RunCli({"run", "--check", scratch / "none.seq"});
  EXPECT_EQ(missing.status, ToInt(ExitStatus::kBadArguments));
  EXPECT_THAT(missing.err, HasSubstr("none.seq: cannot be opened: No such file or directory\n"));

  // Holds for the four checks of this test together, the successful one included.
  EXPECT_EQ(sim.CallCount("ecGn_LoadDevice"), 0u);
}

// ---- bad arguments -----------------------------------------------------------------------------

struct BadCase {
  // The words after the program's name, as the tool receives them.
  std::vector<std::string> args;
  const char* err;
};

class ScriptingBadArguments : public ::testing::TestWithParam<BadCase> {};

// A wrong command line has to be found before the network is loaded, so that a typing error cannot
// disturb a running drive. The message and the usage go to standard error, and standard output
// stays empty for scripts that read it.
TEST_P(ScriptingBadArguments, GetUsageAndStatusTwo) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  const CliRun run = RunCli(GetParam().args);
  EXPECT_EQ(run.status, ToInt(ExitStatus::kBadArguments)) << run.out;
  EXPECT_THAT(run.err, HasSubstr(GetParam().err));
  EXPECT_THAT(run.err, HasSubstr("Usage: vexo-drive"));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(sim.CallCount("ecGn_LoadDevice"), 0u);
}

// Besides missing and malformed words, the rows cover options that depend on each other: --plot
// needs --record, which on a move needs --wait. A range must run upwards, so 10..1 is refused as a
// value.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptingBadArguments,
    ::testing::Values(
        BadCase{{"params"}, "params needs one of: save, load, diff"},
        BadCase{{"params", "save", "1"}, "FILE is required"},
        BadCase{{"params", "save", "1", "f.json", "0x6081"}, "is not an object: INDEX:SUB:SIZE"},
        BadCase{{"params", "save", "1", "f.json", "0x1008:0:text"}, "keeps numbers only"},
        BadCase{{"params", "load", "sdk:0", "f.json"}, "only state, servo and watch act on it"},
        BadCase{{"wait", "1", "sideways"}, "'sideways' is not a condition: a status bit"},
        BadCase{{"wait", "1", "position=far"}, "position=N needs a position in counts"},
        BadCase{{"wait", "1", "fault", "--timeout", "0"}, "'0' is outside 1"},
        BadCase{{"expect", "1", "position", "10..1"}, "is not a value: a number, or a range"},
        BadCase{{"expect", "1", "state", "flying"}, "'flying' is not a power state"},
        BadCase{{"expect", "1", "torque", "5"}, "'torque' is not something expect reads"},
        BadCase{{"sleep", "-1"}, "'-1' is outside 0"},
        BadCase{{"record", "1", "--out", "r.csv"}, "--duration is required"},
        BadCase{{"record", "7", "--duration", "5", "--out", "r.csv"}, "'7' is not an axis"},
        BadCase{{"move", "abs", "1", "5", "--record", "m.csv"}, "--record needs --wait"},
        BadCase{{"move", "abs", "1", "5", "--wait", "--plot", "m.png"}, "--plot needs --record"},
        BadCase{{"sdo", "read", "1", "0x6041:0:3"}, "is not an object: INDEX:SUB:SIZE"},
        BadCase{{"sdo", "read", "1"}, "Usage: vexo-drive sdo read"},
        BadCase{{"fault-reset"}, "AXIS is required"}),
    [](const ::testing::TestParamInfo<BadCase>& param_info) {
      // The arguments hold characters that a test name may not have, so the row's index serves
      // instead, starting with case0. A row inserted in the middle renames those after it.
      return "case" + std::to_string(param_info.index);
    });

}  // namespace
