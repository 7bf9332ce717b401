// vexo-drive in-process against the simulated controller in stepped mode: every wait runs on the
// virtual clock, so a 60 s time-out or a 3 s homing costs milliseconds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>

#include <nlohmann/json.hpp>

#include "cli/commands/session_watch.h"
#include "cli/drive_io/exit_status.h"
#include "tests/cli/sequence_case.h"
#include "tests/support/system_library.h"

namespace {

using clitest::CliRun;
using clitest::RunCli;
using clitest::ToolOwnsTheNetwork;
using simtest::SimHarness;
using ::testing::HasSubstr;
using ::testing::Not;
using vexo_cli::ExitStatus;
using vexo_cli::ToInt;

using clitest::ConfigChange;
using clitest::NoChange;

// Hands out a reference into the caller's configuration, so a case's lambda can write through it
// and the change is there when the simulator is built. Index 3 is the slave that the list row
// expects as the six-axis drive. On a non-const array this operator fills missing entries with
// null instead of failing, so a default configuration with fewer slaves would show up as odd
// results, not as an error here.
nlohmann::json& Drive(nlohmann::json& config) {
  return config["slaves"][3];
}

// A library every system has, which loads but is no controller library.
constexpr const char* kNotAControllerLibrary = test_support::kLibraryEverySystemHas;

// One row of the command table. The change is applied to a fresh default configuration before the
// simulator starts, and the arguments go to the tool as given. The expected texts are matched as
// substrings, so a row can pin just the part it is about.
struct CommandCase {
  const char* name;
  ConfigChange change;
  std::vector<std::string> args;
  ExitStatus status;
  const char* out;  // expected in standard output ("" for nothing in particular)
  // A std::string where out is a plain pointer, because the directory row builds its text at run
  // time from strerror(EISDIR), whose wording depends on the C library.
  std::string err;  // expected in standard error
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

// Holds no state: the simulator depends on the row's configuration, so it is built in the test
// body and not in the fixture.
class EachCommand : public ::testing::TestWithParam<CommandCase> {};

// One session per command: the main path of every subcommand and the status of each kind of
// failure, in the panel's words where the panel has them.
TEST_P(EachCommand, EndsWithItsStatusAndText) {
  const CommandCase& c = GetParam();
  auto config = SimHarness::DefaultConfig();
  // Has to come before the harness is constructed, which takes the configuration as its argument;
  // the edit touches this test's own copy, so no row can affect another.
  c.change(config);
  SimHarness sim(config, ToolOwnsTheNetwork());

  // The harness must outlive this call: the tool runs against it, and its call counts are read
  // afterwards.
  const CliRun run = RunCli(c.args);

  EXPECT_EQ(run.status, ToInt(c.status)) << run.out << run.err;
  EXPECT_THAT(run.out, HasSubstr(c.out));
  EXPECT_THAT(run.err, HasSubstr(c.err));
  // An empty substring matches everything, so the check above proves nothing for a row that
  // expects no error text. For a successful row this closes the gap: standard error must then be
  // truly empty. Rows such as sdk_code_with_its_meaning expect success together with a message,
  // and skip this check.
  if (c.status == ExitStatus::kSuccess && c.err[0] == '\0') {
    EXPECT_EQ(run.err, "");
  }
  // Whatever happened, the tool closed the network and freed the library.
  EXPECT_EQ(sim.CallCount("ecGn_UnloadDevices"), sim.CallCount("ecGn_LoadDevice"));
}

// Several rows give one number in two notations. 0x4E20 is the 20000 shown as Work Speed, and
// 0xA5A5 is 42405. Abort codes appear in decimal after "ec =": 0x06090030 is 101253168 and
// 0x08000022 is 134217762. In the per-axis row, 0x6098 asked for axis 2 is read as 0x6898, which
// is 0x800 higher. The JSON rows compare raw text, so they also pin the order of the keys and the
// absence of spaces.
INSTANTIATE_TEST_SUITE_P(
    AgainstSim, EachCommand,
    ::testing::Values(
        CommandCase{"list",
                    NoChange,
                    {"list"},
                    ExitStatus::kSuccess,
                    "slave 3  station 0x1004  product 0x50323766  OP  six-axis drive\n"
                    "SDK axes: 2\n  sdk:0  slave 1  OP\n  sdk:1  slave 2  OP\n"
                    "Drive axes: 1-6 on slave 3  OP",
                    ""},
        CommandCase{"state_drive_axis",
                    NoChange,
                    {"state", "2"},
                    ExitStatus::kSuccess,
                    "axis 2 (slave 3)\n  Axis AL State     OP\n"
                    "  Motion Flag Word  0x0250  Switch on disabled; remote\n"
                    "  C-Position        0\n",
                    ""},
        CommandCase{"state_sdk_axis",
                    NoChange,
                    {"state", "sdk:1"},
                    ExitStatus::kSuccess,
                    "SDK axis 1 (slave 2)\n  Axis AL State     OP\n",
                    ""},
        CommandCase{"state_as_json",
                    NoChange,
                    {"--json", "state", "1"},
                    ExitStatus::kSuccess,
                    R"({"axis":1,"kind":"drive","slave":3,"al_state":"OP","status_word":"0x0250",)",
                    ""},
        CommandCase{"servo_on_drive_axis",
                    NoChange,
                    {"servo", "on", "3"},
                    ExitStatus::kSuccess,
                    "axis 3: servo on: operation enabled after",
                    ""},
        CommandCase{"servo_on_sdk_axis",
                    NoChange,
                    {"servo", "on", "sdk:0"},
                    ExitStatus::kSuccess,
                    "SDK axis 0: servo on\n",
                    ""},
        // Every session starts with the axes switched off: a motion command is refused, with the
        // state the axis is in, and nothing is sent.
        CommandCase{"halt_refused",
                    NoChange,
                    {"halt", "1"},
                    ExitStatus::kOperationFailed,
                    "",
                    "axis 1 is not in operation enabled (status word 0x0250: Switch on disabled): "
                    "nothing was sent\n"},
        CommandCase{"quickstop_refused",
                    NoChange,
                    {"quickstop", "6"},
                    ExitStatus::kOperationFailed,
                    "",
                    "axis 6 is not in operation enabled (status word 0x0250"},
        CommandCase{"move_refused",
                    NoChange,
                    {"move", "rel", "1", "-500"},
                    ExitStatus::kOperationFailed,
                    "",
                    "axis 1 is not in operation enabled (status word 0x0250"},
        CommandCase{"home_refused",
                    NoChange,
                    {"home", "1", "--method", "18"},
                    ExitStatus::kOperationFailed,
                    "",
                    "axis 1 is not in operation enabled (status word 0x0250"},
        CommandCase{"profile_read",
                    NoChange,
                    {"profile", "read", "2"},
                    ExitStatus::kSuccess,
                    "axis 2 profile\n  Work Speed        10000\n  Acceleration      100000\n"
                    "  Deceleration      100000\n  Target Velocity   0\n",
                    ""},
        CommandCase{"profile_write_keeps_what_is_not_given",
                    NoChange,
                    {"profile", "write", "2", "--velocity", "0x4E20", "--target-velocity", "-7"},
                    ExitStatus::kSuccess,
                    "  Work Speed        20000\n  Acceleration      100000\n"
                    "  Deceleration      100000\n  Target Velocity   -7\n",
                    ""},
        CommandCase{"homing_read",
                    NoChange,
                    {"--json", "homing", "read", "1"},
                    ExitStatus::kSuccess,
                    R"("method":17,"switch_speed":20000,"zero_speed":5000,"acceleration":100000})",
                    ""},
        CommandCase{"homing_write",
                    NoChange,
                    {"homing", "write", "1", "--method", "-4", "--zero-speed", "2500"},
                    ExitStatus::kSuccess,
                    "  Home Method       -4\n  Home W-Speed      20000\n  Home S-Speed      2500\n",
                    ""},
        CommandCase{"sdo_read_per_axis_object",
                    NoChange,
                    {"sdo", "read", "0x6098:0", "2", "--axis", "2", "--signed"},
                    ExitStatus::kSuccess,
                    "0x6898:00 = 17 (0x0011)\n",
                    ""},
        CommandCase{"sdo_read_text",
                    NoChange,
                    {"sdo", "read", "0x100A:0", "8"},
                    ExitStatus::kSuccess,
                    "0x100A:00 = ",
                    ""},
        CommandCase{"sdo_write_other_slave",
                    NoChange,
                    {"sdo", "write", "0x2000:0", "2", "0xA5A5", "--slave", "0"},
                    ExitStatus::kSuccess,
                    "0x2000:00 <- 42405 (0xA5A5)\n",
                    ""},
        // Failures.
        CommandCase{"library_missing",
                    NoChange,
                    {"--library", "no/such/ZerkaEcatSdk.DLL", "list"},
                    ExitStatus::kLibraryMissing,
                    "",
                    "DLL Library Load Fail!\n(no/such/ZerkaEcatSdk.DLL could not be loaded: "},
        // A library that loads but is no controller library: the entry points it lacks are named,
        // every one the tool calls and no other (not the library's own error display).
        CommandCase{"library_without_entry_points",
                    NoChange,
                    {"--library", kNotAControllerLibrary, "list"},
                    ExitStatus::kBringUpFailed,
                    "",
                    "Device Load Fail! error-code = -700900 (the controller library lacks the "
                    "entry points ecGn_LoadDevice, ecGn_UnloadDevices, ecNet_ScanSlaves, "
                    "ecNet_SetAlState, ecSlv_GetProdInfo_A, ecSlv_GetAlState_A, ecSlv_ReadCoeSdo, "
                    "ecSlv_WriteCoeSdo, ecSlv_SlvIdx2PhysAddr, ecSlv_InPDO_GetBufPtr, "
                    "ecSlv_OutPDO_GetBufPtr, ecmGn_GetAxisList, ecmGn_AxisToSlaveIndex, "
                    "ecmSxCtl_SetSvon)"},
        CommandCase{"sequence_file_missing",
                    NoChange,
                    {"run", "no/such/file.seq"},
                    ExitStatus::kBadArguments,
                    "",
                    "no/such/file.seq: cannot be opened: No such file or directory\n"},
        CommandCase{"sequence_file_is_a_directory",
                    NoChange,
                    {"run", "."},
                    ExitStatus::kBadArguments,
                    "",
                    std::string(".: cannot be opened: ") + std::strerror(EISDIR) + "\n"},
        CommandCase{"sdk_code_with_its_meaning",
                    [](nlohmann::json& c) { c["slaves"][1]["faults"]["max_state"] = "safeop"; },
                    {"state", "sdk:1"},
                    ExitStatus::kSuccess,
                    "",
                    "ecNet_SetAlState() function fail! error-code = -1041 (simulated controller: "
                    "a slave refused the AL state)\n"},
        CommandCase{"device_load_fails",
                    [](nlohmann::json& c) { c["faults"]["load_device_error"] = -77; },
                    {"state", "1"},
                    ExitStatus::kBringUpFailed,
                    "",
                    "Device Load Fail! error-code = -77\n"},
        CommandCase{"operational_refused_goes_on_like_the_panel",
                    [](nlohmann::json& c) { c["faults"]["op_refused_error"] = -9; },
                    {"state", "sdk:0"},
                    ExitStatus::kSuccess,
                    "Axis AL State     SafeOP",
                    "ecNet_SetAlState() function fail! error-code = -9\n"},
        CommandCase{"drive_absent",
                    [](nlohmann::json& c) { Drive(c)["identity"]["product_code"] = 0x12345678; },
                    {"move", "abs", "1", "100"},
                    ExitStatus::kDriveNotFound,
                    "",
                    "The six-axis drive (product code 0x50323766) was not found on the bus\n"},
        CommandCase{"sdk_axis_absent",
                    NoChange,
                    {"servo", "off", "sdk:7"},
                    ExitStatus::kDriveNotFound,
                    "",
                    "SDK axis 7 is not in the controller's axis list\n"},
        CommandCase{"write_aborted",
                    [](nlohmann::json& c) {
                      // The inner braces hold key and value pairs and so make one object; the
                      // outer pair makes the list around it. Dropping a level would turn the list
                      // into a bare object. The direction confines this abort to writes, so it is
                      // the write of 0x6083 that fails, and the refusal comes from this entry
                      // whatever value is sent.
                      Drive(c)["faults"]["sdo_aborts"] = {
                          {{"index", "0x6083"}, {"direction", "write"}, {"code", "0x06090030"}}};
                    },
                    {"profile", "write", "1", "--acceleration", "0"},
                    ExitStatus::kOperationFailed,
                    "",
                    "SetSpeedEnv function fail!, ec = 101253168 (abort code 0x06090030: value "
                    "range of parameter exceeded)\n"},
        CommandCase{"sdo_object_missing",
                    NoChange,
                    {"sdo", "read", "0x5FFF:0", "4"},
                    ExitStatus::kOperationFailed,
                    "",
                    "SDO read of 0x5FFF:00 (4 bytes) failed: abort code 0x06020000: object does "
                    "not exist in the object dictionary\n"},
        CommandCase{"sdo_failure_as_json",
                    NoChange,
                    {"--json", "sdo", "read", "0x5FFF:0", "4"},
                    ExitStatus::kOperationFailed,
                    R"({"slave":3,"command":"sdo read","object":"0x5FFF:00","size":4,)"
                    R"("result":"error","error_code":100794368,"error":"abort code 0x06020000: )"
                    R"(object does not exist in the object dictionary"})",
                    "SDO read of 0x5FFF:00 (4 bytes) failed"},
        CommandCase{
            "refresh_read_fails_in_the_panels_words",
            [](nlohmann::json& c) {
              // This entry names no direction, and the row relies on it hitting a read. The
              // position that could not be read is expected as a dash in the printed state, next
              // to the error text and a failing exit status: the state is still printed when one
              // of its reads fails.
              Drive(c)["faults"]["sdo_aborts"] = {{{"index", "0x6062"}, {"code", "0x08000022"}}};
            },
            {"state", "1"},
            ExitStatus::kOperationFailed,
            "  C-Position        -\n",
            "StGetPosition function fail!, ec = 134217762"},
        CommandCase{"servo_not_followed_times_out",
                    [](nlohmann::json& c) { Drive(c)["drive"]["strict_enable"] = true; },
                    {"servo", "on", "1", "--timeout", "300"},
                    ExitStatus::kTimeOut,
                    "",
                    "time-out: axis 1 did not show operation enabled within 300 ms (status word "
                    "0x0250: Switch on disabled)\n"}),
    [](const ::testing::TestParamInfo<CommandCase>& param_info) {
      // GoogleTest accepts letters, digits and underscores in these names and stops the program on
      // a duplicate, so a new row needs a name of its own that follows this pattern.
      return std::string(param_info.param.name);
    });

using clitest::SequenceCase;

// Takes a script and not an argument list, because an axis starts each session switched off: a
// move run as a command of its own would be refused, as the move_refused row shows.
class WaitEnding : public ::testing::TestWithParam<SequenceCase> {};

// --wait ends on what the drive shows: target reached, a fault, a homing error, an axis that is
// not enabled, or the time-out it was given. Run as sequences, so that one session holds the
// servo on and the move.
TEST_P(WaitEnding, EndsOnWhatTheDriveShows) {
  clitest::RunAndCheck(GetParam());
}

// Commands in a script are separated by a new line or a semicolon. In the relative row the second
// move alone has --json, so the JSON result can come from no other command. The mode_never_shown
// row has no --wait and still fails, since the mode is checked when the move is started. The
// time-out row needs a move much longer than its limit: 40000 counts at a work speed of 10000
// counts/s take about 4 s, against 500 ms.
INSTANTIATE_TEST_SUITE_P(
    AgainstSim, WaitEnding,
    ::testing::Values(
        SequenceCase{"absolute_target_reached", NoChange, "servo on 1\nmove abs 1 20000 --wait\n",
                     ExitStatus::kSuccess, "axis 1: absolute move to 20000: target reached after",
                     ""},
        SequenceCase{"relative_target_reached", NoChange,
                     "servo on 4; move rel 4 -3000 --wait; move rel 4 -3000 --wait --json\n",
                     ExitStatus::kSuccess, R"("result":"target reached")", ""},
        SequenceCase{"velocity_reached", NoChange, "servo on 2\nmove vel 2 -8000 --wait\n",
                     ExitStatus::kSuccess, "axis 2: velocity move at -8000: velocity reached after",
                     ""},
        SequenceCase{"homing_attained", NoChange, "servo on 1\nhome 1 --method 17 --wait\n",
                     ExitStatus::kSuccess, "axis 1: homing with method 17: homing attained", ""},
        SequenceCase{
            "fault_during_the_move",
            [](nlohmann::json& c) {
              // The cycle has to fall after the servo on has succeeded and before the target is
              // reached. With a shorter move or a much later cycle the wait would end as target
              // reached, and the row would no longer test a fault.
              Drive(c)["drive"]["faults"] = {{{"axis", 1}, {"cycle", 400}, {"code", "0x7305"}}};
            },
            "servo on 1\nmove abs 1 40000 --wait\n", ExitStatus::kOperationFailed, "",
            "axis 1 faulted (status word 0x"},
        SequenceCase{
            "homing_error",
            [](nlohmann::json& c) { Drive(c)["drive"]["axes"]["1"]["home_switch"] = nullptr; },
            "servo on 1\nhome 1 --method -4 --wait\n", ExitStatus::kOperationFailed, "",
            "axis 1: homing error (status word 0x"},
        SequenceCase{"mode_never_shown",
                     [](nlohmann::json& c) { Drive(c)["drive"]["stuck_axes"] = {1}; },
                     "servo on 1\nmove abs 1 100\n", ExitStatus::kOperationFailed, "",
                     "MoveToStart function fail!, ec = -700300 (the drive did not show the "
                     "requested mode of operation within 1000 ms)\n"},
        SequenceCase{"axis_not_enabled", NoChange, "move abs 1 1000 --wait\n",
                     ExitStatus::kOperationFailed, "",
                     "axis 1 is not in operation enabled (status word 0x0250: Switch on "
                     "disabled)"},
        SequenceCase{"time_out", NoChange, "servo on 1\nmove abs 1 40000 --wait --timeout 500\n",
                     ExitStatus::kTimeOut, "",
                     "time-out: axis 1 did not show target reached within 500 ms"}),
    [](const ::testing::TestParamInfo<SequenceCase>& param_info) {
      return std::string(param_info.param.name);
    });

// The fault case must name the drive's own error code, read from 0x603F.
TEST(WaitEndingDetail, FaultNamesTheDrivesErrorCode) {
  auto config = SimHarness::DefaultConfig();
  // The same fault as in the table's row, which checks just the start of the message; here the
  // interest is in its end.
  Drive(config)["drive"]["faults"] = {{{"axis", 1}, {"cycle", 400}, {"code", "0x7305"}}};
  SimHarness sim(config, ToolOwnsTheNetwork());
  // The file name "-" makes run read its commands from standard input, which is the second
  // argument of RunCli.
  const CliRun run = RunCli({"run", "-"}, "servo on 1\nmove abs 1 40000 --wait\n");
  // The closing parenthesis is part of the expected text, so the code must be the last thing in
  // the brackets and written as four hexadecimal digits.
  EXPECT_THAT(run.err, HasSubstr("error code 0x7305)"));
}

// The absolute move ends where it was sent: the JSON state that follows in the same session shows
// the position.
TEST(SequenceSession, StateAfterTheMoveShowsThePosition) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  const CliRun run = RunCli({"run", "-"}, "servo on 1; move abs 1 20000 --wait\nstate 1 --json\n");
  // An assertion and not an expectation: after a failed run there may be no JSON to find, and the
  // parse below would throw and hide the real error text.
  ASSERT_EQ(run.status, 0) << run.err;
  // The output holds plain text from the first two commands and then the JSON line, so the last
  // opening brace marks where that line begins. This works as long as the state is a flat object;
  // with a nested one the search would land inside it.
  const auto last_line = run.out.substr(run.out.rfind('{'));
  const auto state = nlohmann::json::parse(last_line);
  EXPECT_EQ(state["command_position"], 20000);
  // The commanded position must be exact, while the measured one may be a few counts off at the
  // moment the target counts as reached.
  EXPECT_NEAR(state["feedback_position"].get<int>(), 20000, 10);
  // Against the 0x0250 of a switched-off axis, the low bits now read as operation enabled (0x0637
  // & 0x006F is 0x0027), and bit 10, target reached, is set.
  EXPECT_EQ(state["status_word"], "0x0637");
}

// The row of a moving axis is coherent: status word, feedback position and velocity come from one
// cycle of the process image, and the demand position, read by SDO after it, is never behind the
// feedback that lags it (read one by one, the feedback read last was ahead of the demand read
// first).
TEST(StateRow, FeedbackIsNotAheadOfTheDemandItFollows) {
  // Both directions are needed, because reading the values in the wrong order shifts the
  // difference the opposite way when the axis runs backwards. A new harness in each pass makes the
  // second run start from a standing axis.
  for (const int velocity : {10000, -10000}) {
    SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
    // A velocity move has no end point, so once --wait reports the velocity as reached the axis is
    // still running when state takes its row. On a standing axis the two positions could be equal
    // and the check would have nothing to show.
    const CliRun run = RunCli({"run", "-"}, "servo on 1; move vel 1 " + std::to_string(velocity) +
                                                " --wait; state 1 --json\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto state = nlohmann::json::parse(run.out.substr(run.out.rfind('{')));
    const int lag = state["command_position"].get<int>() - state["feedback_position"].get<int>();
    // The sign is turned so that a trailing feedback counts as positive in both directions. At
    // -10000 counts/s, a demand of -5000 with a feedback of -4980 gives a lag of -20, which
    // becomes 20 and passes. Equal positions fail too, since a moving axis must show some lag.
    EXPECT_GT(velocity > 0 ? lag : -lag, 0) << state.dump();
    EXPECT_NEAR(state["feedback_velocity"].get<int>(), velocity, 100) << state.dump();
  }
}

// Ctrl-C during a wait ends it with status 130, and the network is still closed.
TEST(WaitEndingDetail, CtrlCEndsTheWaitAndClosesTheNetwork) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  // The listener is told the virtual time and raises the signal from inside the run, on the thread
  // that advances the clock. It compares for equality, so the signal is raised at one instant and
  // not again on later steps; this needs a clock that stops at exactly 1000000 microseconds. The
  // move takes about 4 s, so the axis is well on its way by then.
  const int listener = sim.clock().Attach([](uint64_t now_micros) {
    if (now_micros == 1000000) std::raise(SIGINT);
  });
  const CliRun run = RunCli({"run", "-"}, "servo on 1; move abs 1 40000 --wait\nstate 1\n");
  sim.clock().Detach(listener);

  EXPECT_EQ(run.status, ToInt(ExitStatus::kInterrupted));
  EXPECT_THAT(run.err, HasSubstr("interrupted: axis 1 was still on its way"));
  // The second line of the script must not even begin: an interrupt ends the whole sequence, not
  // just the command that was waiting.
  EXPECT_THAT(run.out, Not(HasSubstr("state 1")));
  EXPECT_EQ(sim.CallCount("ecGn_UnloadDevices"), 1u);
}

// A sequence stops at its first failing line, says which, and runs nothing after it; comments and
// blank lines count as lines.
TEST(SequenceFile, StopsAtTheFailingLineWithItsNumber) {
  auto config = SimHarness::DefaultConfig();
  Drive(config)["drive"]["stuck_axes"] = {2};
  SimHarness sim(config, ToolOwnsTheNetwork());
  const std::string file = sim.config_path() + ".seq";
  {
    // The inner block closes the stream, and so flushes the text to disk, before the tool opens
    // the file.
    std::ofstream out(file);
    // By line: a comment, a command with a trailing comment, a blank line, two commands of which
    // the second fails, and a command that must not run. The numbers 2 and 4 expected below come
    // out right only if the comment and the blank line are counted.
    out << "# end-of-line check\n"
           "servo on 1   # axis 1 first\n"
           "\n"
           "servo on 2; move abs 2 1000 --wait\n"
           "state 1\n";
  }
  const CliRun run = RunCli({"run", file});
  std::remove(file.c_str());

  EXPECT_EQ(run.status, ToInt(ExitStatus::kOperationFailed));
  // The new line straight after the command shows that the trailing comment is stripped from the
  // echo.
  EXPECT_THAT(run.out, HasSubstr(file + ":2: servo on 1\n"));
  EXPECT_THAT(run.out, HasSubstr(file + ":4: move abs 2 1000 --wait\n"));
  EXPECT_THAT(run.out, Not(HasSubstr(":5:")));
  EXPECT_THAT(run.err, HasSubstr("MoveToStart function fail!, ec = -700300"));
  EXPECT_THAT(run.err,
              HasSubstr(file + ":4: stopped at: move abs 2 1000 --wait (exit status 1)\n"));
}

// The progress line is for a person at a terminal only.
TEST(WaitProgress, ShownOnATerminalOnly) {
  // The same script runs twice and differs only in whether the tool is told that it has a
  // terminal, so a difference in standard error can come from nothing else.
  for (const bool terminal : {true, false}) {
    SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
    const CliRun run = RunCli({"run", "-"}, "servo on 1; move abs 1 5000 --wait\n", terminal);
    ASSERT_EQ(run.status, 0) << run.err;
    // The progress text starts and ends with a carriage return and has blanks at its end, so that
    // each update is drawn over the one before and covers what is left of a longer one.
    if (terminal) {
      // The first line comes as the move begins, the later ones every 100 ms on its way.
      EXPECT_TRUE(std::regex_search(
          run.err, std::regex("^\r  position [0-9]+  left [0-9]+  velocity [0-9]+  0 ms    \r")));
      // With the profile values that profile_read shows, the ramp to 10000 counts/s at 100000
      // counts/s^2 takes 100 ms, so the first update after the start already shows full speed. A
      // change of the default speed, the acceleration or the update interval breaks this text.
      EXPECT_THAT(run.err, HasSubstr("  velocity 10000  101 ms    \r"));
      // The cursor is left at the start of the line, so whatever is printed next takes the place
      // of the progress text.
      EXPECT_EQ(run.err.back(), '\r');
    } else {
      EXPECT_EQ(run.err, "");
    }
  }
}

// Has no name field, so the cases are told apart by their position in the table. There is no
// expected status either, since it is the same for the whole table.
struct BadArgumentsCase {
  std::vector<std::string> args;
  const char* err;
};

class BadArguments : public ::testing::TestWithParam<BadArgumentsCase> {};

// Bad arguments get what is wrong, a usage line and status 2, and never reach the network.
TEST_P(BadArguments, GetUsageAndStatusTwo) {
  // The simulator is running although the tool must not use it: its call count is what proves that
  // the network was left alone.
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  const CliRun run = RunCli(GetParam().args);
  EXPECT_EQ(run.status, ToInt(ExitStatus::kBadArguments));
  EXPECT_THAT(run.err, HasSubstr(GetParam().err));
  EXPECT_THAT(run.err, HasSubstr("Usage: vexo-drive"));
  // Usage and error text belong on standard error, so that a script reading the output gets
  // nothing it could take for a result.
  EXPECT_EQ(run.out, "");
  // Holds because arguments are checked in full before the controller is loaded. A check moved
  // behind the loading would still give the right text and status, and would fail here.
  EXPECT_EQ(sim.CallCount("ecGn_LoadDevice"), 0u);
}

// The number rows sit just past a limit or plainly beyond it: 0x80000000 is 2147483648, one more
// than a signed 32-bit position can hold, and 300 is above the 255 that fits in one byte. The
// --timeout rows cover move, home and halt without --wait; servo on is not among them, as it
// accepts a time-out by itself. The first row passes an empty argument list.
INSTANTIATE_TEST_SUITE_P(
    Table, BadArguments,
    ::testing::Values(
        BadArgumentsCase{{}, "a command is needed, one of: list, state, servo"},
        BadArgumentsCase{{"spin", "1"}, "spin"},
        BadArgumentsCase{{"move", "abs", "7", "100"}, "'7' is not an axis"},
        BadArgumentsCase{{"move", "abs", "1"}, "POSITION is required"},
        BadArgumentsCase{{"move", "abs", "1", "12a"}, "'12a' is not a number"},
        BadArgumentsCase{{"move", "abs", "1", "0x80000000"}, "is outside"},
        BadArgumentsCase{{"move", "abs", "sdk:0", "100"}, "only state, servo and watch act on it"},
        BadArgumentsCase{{"servo", "maybe", "1"}, "maybe"},
        BadArgumentsCase{{"servo"}, "servo needs one of: on, off"},
        BadArgumentsCase{{"sdo", "read", "0x6081", "4"}, "is not an object: INDEX:SUB"},
        BadArgumentsCase{{"sdo", "read", "0x6081:0", "3"}, "3"},
        BadArgumentsCase{{"sdo", "write", "0x6081:0", "1", "300"}, "does not fit in 1 bytes"},
        BadArgumentsCase{{"profile", "write", "1"}, "needs at least one of --velocity"},
        BadArgumentsCase{{"watch", "1", "--period", "0"}, "'0' is outside 1"},
        BadArgumentsCase{{"watch", "1", "--format", "xml"}, "xml"},
        // Options that would do nothing, or something else than asked.
        BadArgumentsCase{{"move", "abs", "1", "100", "--timeout", "500"},
                         "--timeout bounds --wait: give --wait too"},
        BadArgumentsCase{{"home", "1", "--timeout", "500"}, "--timeout bounds --wait"},
        BadArgumentsCase{{"halt", "1", "--timeout", "500"}, "--timeout bounds --wait"},
        BadArgumentsCase{{"sdo", "read", "0xF000:0", "2", "--axis", "6"},
                         "--axis 6: object 0xF000 is not a profile object"},
        BadArgumentsCase{{"sdo", "write", "0xFC00:1", "2", "7", "--axis", "2"},
                         "--axis 2: object 0xFC00 is not a profile object"},
        BadArgumentsCase{{"--json", "watch", "1", "--format", "csv"},
                         "--json prints JSON lines; it cannot go with --format csv"},
        BadArgumentsCase{{"profile", "write", "1", "--velocity", "-5"},
                         "--velocity: -5 is outside 0 to"},
        BadArgumentsCase{{"profile", "write", "1", "--deceleration", "-1"},
                         "--deceleration: -1 is outside 0 to"}),
    [](const ::testing::TestParamInfo<BadArgumentsCase>& param_info) {
      // Yields case0, case1 and so on. A row put in the middle renumbers those after it, so new
      // rows are best added at the end if a filter somewhere names a case.
      return "case" + std::to_string(param_info.index);
    });

// A bad line anywhere in a sequence file stops it before anything runs, with its line number;
// from standard input the lines before it have run.
TEST(SequenceFile, BadLineStopsItBeforeAnythingRuns) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  // The third line is the bad one: a sequence may not run another sequence. The two lines before
  // it are valid and would move the axis, which makes it visible whether they ran.
  const std::string sequence = "servo on 1\nmove abs 1 1000 --wait\nrun other.seq\n";
  const std::string file = sim.config_path() + ".seq";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the tool reads it.
  std::ofstream(file) << sequence;
  const CliRun from_file = RunCli({"run", file});
  std::remove(file.c_str());
  EXPECT_EQ(from_file.status, ToInt(ExitStatus::kBadArguments));
  EXPECT_THAT(from_file.err, HasSubstr(file + ":3: "));
  EXPECT_THAT(from_file.err, HasSubstr("Usage: vexo-drive"));
  // Has to be checked before the second run, which does load the controller and would raise the
  // count.
  EXPECT_EQ(sim.CallCount("ecGn_LoadDevice"), 0u);

  const CliRun from_input = RunCli({"run", "-"}, sequence);
  EXPECT_EQ(from_input.status, ToInt(ExitStatus::kBadArguments));
  EXPECT_THAT(from_input.out, HasSubstr("absolute move to 1000: target reached"));
  EXPECT_THAT(from_input.err, HasSubstr("-:3: "));
}

TEST(Watch, WritesCsvLinesOnTheGridOfItsPeriod) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  // No period is given, so this also pins the default of 100 ms. A drive axis and an SDK axis are
  // watched together to show how their rows alternate.
  const CliRun run = RunCli({"watch", "1", "sdk:0", "--duration", "300"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, vexo_cli::kWatchCsvHeader);
  std::vector<std::string> rows;
  while (std::getline(lines, line)) rows.push_back(line);
  // Both ends of the duration are included: 300 / 100 + 1 gives 4 times, and two axes make 8 rows.
  // It is an assertion because the rows are indexed below.
  ASSERT_EQ(rows.size(), 8u);  // at 0, 100, 200 and 300 ms, two axes each
  EXPECT_EQ(rows[0], "0,1,OP,0x0250,0,0,0,0,0x0000,0");
  // An SDK axis has an AL state and nothing else to show. Its other fields stay empty but keep
  // their commas, so each of the two row kinds has ten columns and the file can be read as one
  // table.
  EXPECT_EQ(rows[1], "0,sdk:0,OP,,,,,,,");
  // Index 6 is the first axis at the fourth time, 3 * 2 + 0. Its time must be exactly 300, which
  // shows that the rows keep to the grid and do not drift.
  EXPECT_EQ(rows[6], "300,1,OP,0x0250,0,0,0,0,0x0000,0");
}

TEST(Watch, WritesJsonLinesUntilInterrupted) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  // Ctrl-C arrives at 250 ms of virtual time.
  const int listener = sim.clock().Attach([](uint64_t now_micros) {
    if (now_micros == 250000) std::raise(SIGINT);
  });
  // Without a duration the watch has no end of its own, so the run returns only because of the
  // signal.
  const CliRun run = RunCli({"--json", "watch", "2", "--period", "50"});
  sim.clock().Detach(listener);

  // An interrupted wait gives 130, but here the status is 0: for a watch without a duration,
  // Ctrl-C is the normal way to finish.
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::vector<nlohmann::json> rows;
  while (std::getline(lines, line)) rows.push_back(nlohmann::json::parse(line));
  // Rows fall at 0, 50, 100, 150 and 200 ms. The signal comes at 250 ms, where the next row would
  // be due, and must win over it.
  ASSERT_EQ(rows.size(), 5u);  // 0 to 200 ms
  EXPECT_EQ(rows[4]["time_ms"], 200);
  EXPECT_EQ(rows[4]["axis"], 2);
  EXPECT_EQ(rows[4]["al_state"], "OP");
  EXPECT_EQ(rows[4]["status_word"], "0x0250");
  EXPECT_EQ(rows[4]["status"], "Switch on disabled; remote");
  EXPECT_EQ(rows[4]["feedback_velocity"], 0);
  EXPECT_EQ(rows[4]["error_code"], "0x0000");
  EXPECT_EQ(rows[4]["mode_display"], 0);
  // The clean stop closed the network.
  EXPECT_EQ(sim.CallCount("ecGn_UnloadDevices"), 1u);
}

// The words serve twice: as the arguments that the help is asked for, and as the start of the
// example that the help must show.
struct HelpCase {
  std::vector<std::string> command;
  bool takes_sdk_axis;
  const char* unit;  // a unit or range the help must name ("" for none)
};

class SubcommandHelp : public ::testing::TestWithParam<HelpCase> {};

// Every subcommand's help says what its arguments are, with units, gives one example of itself,
// and offers sdk:N only where the command takes it.
TEST_P(SubcommandHelp, ExplainsItsArgumentsWithAnExample) {
  std::vector<std::string> args = GetParam().command;
  // Placed last, so that the help comes from the subcommand and not from the program as a whole.
  // No simulator is set up in this test: help has to work without a controller.
  args.push_back("--help");
  const CliRun run = RunCli(args);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string command;
  // Each word brings its own leading blank, so servo and on become " servo on", which follows the
  // program name without further joining.
  for (const std::string& word : GetParam().command) command += " " + word;
  EXPECT_THAT(run.out, HasSubstr("Example: vexo-drive" + command));
  EXPECT_THAT(run.out, HasSubstr(GetParam().unit));
  if (GetParam().takes_sdk_axis) {
    EXPECT_THAT(run.out, HasSubstr("sdk:N"));
  } else {
    // Looks for the shorter "sdk:" so that a concrete axis such as sdk:0 in an example is caught
    // as well as the general form.
    EXPECT_THAT(run.out, Not(HasSubstr("sdk:")));
  }
}

// The second sdo read row carries arguments as well, so it pins the example beyond the command's
// name; the other rows check just the beginning of theirs.
INSTANTIATE_TEST_SUITE_P(
    EachCommand, SubcommandHelp,
    ::testing::Values(
        HelpCase{{"list"}, false, ""}, HelpCase{{"state"}, true, "drive axis 1-6"},
        HelpCase{{"servo", "on"}, true, "in ms"}, HelpCase{{"servo", "off"}, true, "in ms"},
        HelpCase{{"move", "rel"}, false, "counts"}, HelpCase{{"move", "abs"}, false, "counts"},
        HelpCase{{"move", "vel"}, false, "counts/s"}, HelpCase{{"home"}, false, "-128 to 127"},
        HelpCase{{"halt"}, false, "in ms"}, HelpCase{{"quickstop"}, false, "in ms"},
        HelpCase{{"profile", "read"}, false, "drive axis 1-6"},
        HelpCase{{"profile", "write"}, false, "counts/s^2"},
        HelpCase{{"homing", "read"}, false, "drive axis 1-6"},
        HelpCase{{"homing", "write"}, false, "counts/s"}, HelpCase{{"sdo", "read"}, false, "bytes"},
        HelpCase{{"sdo", "read", "1", "0x6041:0:2"}, false, "bytes"},
        HelpCase{{"sdo", "write"}, false, "bytes"}, HelpCase{{"watch"}, true, "ms between lines"},
        HelpCase{{"run"}, false, "standard input"}),
    [](const ::testing::TestParamInfo<HelpCase>& param_info) {
      // The words are joined without a separator and stripped of characters that a test name may
      // not hold: servo on gives servoon, and the row with 0x6041:0:2 gives sdoread10x604102. Two
      // rows whose words differ only in punctuation would collide.
      std::string name;
      for (const std::string& word : param_info.param.command) {
        for (const char c : word) {
          // The cast is needed because isalnum is undefined for negative values, which a plain
          // char can have.
          if (std::isalnum(static_cast<unsigned char>(c)) != 0) name += c;
        }
      }
      return name;
    });

}  // namespace
