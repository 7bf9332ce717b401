// vexo-drive says what a 0x603F code means wherever it prints one, from the same table as the
// panel, and explains any code it knows without touching the network.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/drive_io/exit_status.h"
#include "tests/cli/cli_runner.h"

namespace {

using clitest::RunCli;
using clitest::ToolOwnsTheNetwork;
using simtest::SimHarness;
using ::testing::HasSubstr;
using vexo_cli::ExitStatus;
using vexo_cli::ToInt;

// Returns a reference into the config, so what a caller assigns through it changes the config
// itself. The index counts from zero: 3 is the fourth entry of "slaves".
nlohmann::json& Drive(nlohmann::json& config) {
  return config["slaves"][3];
}

// One call of explain: the code as typed and the whole standard output expected for it, newline
// included, since the test compares for equality.
struct ExplainCase {
  const char* code;
  const char* out;
};

// The rows cover hexadecimal and decimal input for one code (34321 is 0x8611), a code known by its
// group alone (0x2399 falls back to 0x2300), and negative numbers, which are looked up as SDK or
// drive layer codes.
TEST(Explain, SaysWhatEachKindOfCodeMeansWithoutTheNetwork) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  const ExplainCase cases[] = {
      {"0x8611", "0x8611  CiA 402 error code (0x603F): following error\n"},
      {"34321", "0x8611  CiA 402 error code (0x603F): following error\n"},
      {"0x7305", "0x7305  CiA 402 error code (0x603F): incremental sensor 1 fault\n"},
      {"0", "0x0000  CiA 402 error code (0x603F): no error\n"},
      {"0xFF42", "0xFF42  CiA 402 error code (0x603F): manufacturer-specific\n"},
      {"0x2399",
       "0x2399  CiA 402 error code (0x603F): current, device output side (group "
       "0x2300)\n"},
      {"0x06020000",
       "0x06020000  SDO abort code: object does not exist in the object dictionary\n"},
      {"-1041", "-1041  SDK code of the simulated controller: a slave refused the AL state\n"},
      {"-700300",
       "-700300  drive layer code: the drive did not show the requested mode of operation "
       "within 1000 ms\n"},
  };
  for (const ExplainCase& c : cases) {
    const clitest::CliRun run = RunCli({"explain", c.code});
    EXPECT_EQ(run.status, 0) << c.code << ": " << run.err;
    EXPECT_EQ(run.out, c.out);
  }
  // Checked after the loop, so the zero covers the runs of all the rows.
  EXPECT_EQ(sim.CallCount("ecGn_LoadDevice"), 0u) << "explain needs no controller";
}

// The two failures differ in status: 0x12345 is read as a number but has no entry, so the
// operation failed; "following" cannot be read as a number, so the argument itself is bad.
TEST(Explain, AnUnknownCodeOrNoNumberIsSaidToBeSo) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  const clitest::CliRun unknown = RunCli({"explain", "0x12345"});
  EXPECT_EQ(unknown.status, ToInt(ExitStatus::kOperationFailed));
  EXPECT_THAT(unknown.err, HasSubstr("explain: 0x12345 is no CiA 402 error code"));
  const clitest::CliRun words = RunCli({"explain", "following"});
  EXPECT_EQ(words.status, ToInt(ExitStatus::kBadArguments));
  EXPECT_THAT(words.err, HasSubstr("following is not a number"));
}

TEST(Explain, AsJson) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  const clitest::CliRun run = RunCli({"--json", "explain", "0x3210"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["code"], "0x3210");
  EXPECT_EQ(json["kind"], "CiA 402 error code (0x603F)");
  EXPECT_EQ(json["meaning"], "DC link over-voltage");
}

// The outermost braces make a list and the next ones its single object, so this replaces whatever
// faults the drive's config held with one on axis 1.
void FaultAt400(nlohmann::json& config) {
  Drive(config)["drive"]["faults"] = {{{"axis", 1}, {"cycle", 400}, {"code", "0x8611"}}};
}

// The fault goes into the config before the harness is built from it. Each RunCli call is a
// session of its own, so each sequence enables the axis and moves it into the fault again.
TEST(ErrorCodeWords, StandBesideEveryCodePrinted) {
  auto config = SimHarness::DefaultConfig();
  FaultAt400(config);
  SimHarness sim(config, ToolOwnsTheNetwork());

  // A move's wait and a wait step that end on the fault.
  const clitest::CliRun move = RunCli({"run", "-"}, "servo on 1\nmove abs 1 40000 --wait\n");
  // The newline in the expected text pins the words to the end of the line, right after the code.
  EXPECT_THAT(move.err, HasSubstr("error code 0x8611): following error\n"));
  const clitest::CliRun waited =
      RunCli({"run", "-"}, "servo on 1; move abs 1 40000; wait 1 position=40000\n");
  EXPECT_THAT(waited.err, HasSubstr("error code 0x8611): following error\n"));

  // state and its JSON, expect, and watch's JSON, in the session in which the axis faulted.
  const std::string faulted = "servo on 1; move abs 1 40000; wait 1 fault\n";
  // In these sequences the fault is what the wait step waits for, so the step ends well and the
  // command added after it still runs.
  const clitest::CliRun state = RunCli({"run", "-"}, faulted + "state 1\n");
  EXPECT_THAT(state.out, HasSubstr("  Error Code        0x8611  following error\n"));
  const clitest::CliRun state_json = RunCli({"run", "-"}, faulted + "state 1 --json\n");
  // The steps before print to the same output, so the search runs from the end to find the object
  // that state printed. If there is none, substr throws and the test fails.
  const std::string state_line = state_json.out.substr(state_json.out.rfind("{\"axis\""));
  const nlohmann::json json = nlohmann::json::parse(state_line);
  EXPECT_EQ(json["error_code"], "0x8611");
  EXPECT_EQ(json["error_text"], "following error");
  const clitest::CliRun expect = RunCli({"run", "-"}, faulted + "expect 1 error-code 0\n");
  EXPECT_EQ(expect.status, ToInt(ExitStatus::kOperationFailed));
  // The words stand beside the code that was read, not beside the expected 0.
  EXPECT_THAT(expect.err, HasSubstr("error-code is 0x8611 following error, expected 0"));
  const clitest::CliRun watch =
      RunCli({"run", "-"}, faulted + "watch 1 --duration 0 --format json\n");
  // Takes the last row that watch printed, cut out in the same way as the state object above.
  const std::string watch_line = watch.out.substr(watch.out.rfind("{\"time_ms\""));
  const nlohmann::json row = nlohmann::json::parse(watch_line);
  EXPECT_EQ(row["error_code"], "0x8611");
  EXPECT_EQ(row["error_text"], "following error");
}

}  // namespace
