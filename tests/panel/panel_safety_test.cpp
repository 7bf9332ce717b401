// What keeps the operator safe at the panel: a command goes to the axis that the list shows and
// with the values that the fields show, a refused field stops the command, a read that keeps
// failing does not keep the panel from being closed, and every failure text is the operation's own.
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/panel/panel_fixture.h"

namespace panel_test {
namespace {

// Entry points through which a drive command or a refresh would reach the bus.
constexpr const char* kBusEntries[] = {
    "ecmSxCtl_SetSvon",  "ecSlv_OutPDO_GetBufPtr", "ecSlv_InPDO_GetBufPtr", "ecSlv_ReadCoeSdo",
    "ecSlv_WriteCoeSdo", "ecSlv_GetAlState_A",     "ecmGn_AxisToSlaveIndex"};

TEST_F(PanelTest, TypingOverTheChosenAxisThenServoOnSendsNothingToAnyAxis) {
  Start();
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    // Choosing the axis may already have raised boxes and reached the bus; both records start
    // afresh, so what follows is due to the typing and the clicks.
    ui.ClearBoxes();
    sim().ResetCallCounts();
    ui.Type(IDC_AXIS_LIST, "04");  // the list shows "04"; no item is chosen by typing
    // CB_ERR is the combo box's answer for no selection. Commands go by the selection, not by the
    // text in the edit part, so neither the old axis nor axis 04 is addressed.
    EXPECT_EQ(ui.ComboSelection(IDC_AXIS_LIST), CB_ERR);
    ui.Click(IDC_SERVO_ON);
    ui.Click(IDC_ABSOLUTE_MOVE);
    ui.AdvanceTime(300);
    for (const char* entry : kBusEntries) EXPECT_EQ(sim().CallCount(entry), 0u) << entry;
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(ui.Text(IDC_AXIS_AL_STATE), "") << "the refresh writes nothing without a choice";

    // Choosing an item from the list afterwards addresses it again.
    SelectAxis("04");
    // The refresh must survive the spell without a selection and fill the state field as soon as
    // an item is chosen.
    ui.AdvanceTime(200);
    EXPECT_EQ(ui.Text(IDC_AXIS_AL_STATE), "OP");
  });
}

struct RefusedCase {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  int button;
  int bad_field;  // gets text that yields no integer
};

// Adds only the parameter to the panel fixture; the cases come from the instantiation below.
class RefusedExchangeTest : public PanelTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedExchangeTest, EndsTheHandlerBeforeAnyDriveOperation) {
  const RefusedCase& c = GetParam();
  Start();
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    ui.ClearBoxes();
    sim().ResetCallCounts();
    ui.Type(IDC_WORK_SPEED, "2000");
    ui.Type(IDC_TARGET_POSITION, "5000");
    // Typed last, because it may replace one of the good values above: in the target position
    // cases "x1" takes the place of "5000", while in the others both good values stay.
    ui.Type(c.bad_field, "x1");
    ui.Click(c.button);
    // Exactly one prompt, so the exchange does not go on to further fields after the refused one.
    EXPECT_EQ(BoxTexts(ui.Boxes()), (std::vector<std::string>{"Please enter an integer."}));
    for (const char* entry : kBusEntries) EXPECT_EQ(sim().CallCount(entry), 0u) << entry;
    EXPECT_EQ(ui.FocusedControl(), c.bad_field) << "the refused field has the focus";
  });
}

// The exchange covers all the edits, whichever button starts it. That is why a bad home speed
// holds up a relative move that has no use for it.
INSTANTIATE_TEST_SUITE_P(
    Handlers, RefusedExchangeTest,
    ::testing::Values(RefusedCase{"AbsoluteMoveBadTarget", IDC_ABSOLUTE_MOVE, IDC_TARGET_POSITION},
                      RefusedCase{"RelativeMoveBadTarget", IDC_RELATIVE_MOVE, IDC_TARGET_POSITION},
                      RefusedCase{"RelativeMoveBadHomeSpeed", IDC_RELATIVE_MOVE, IDC_HOME_S_SPEED},
                      RefusedCase{"AxisWriteBadVelocity", IDC_WRITE_AXIS_CONFIG,
                                  IDC_TARGET_VELOCITY},
                      RefusedCase{"HomeWriteBadAccDec", IDC_WRITE_HOME_CONFIG, IDC_HOME_ACC_DEC}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) { return param.param.name; });

TEST_F(PanelTest, AReadThatKeepsTimingOutIsBoxedOnceShownInItsTipAndThePanelStillCloses) {
  // Position actual of drive axes 1 and 2 never answers; each read gives up after 200 ms, so every
  // tick blocks for that long.
  nlohmann::json config = WithDriveFaults(
      {{"sdo_timeouts", {{{"index", 0x6064}, {"sub", 0}}, {{"index", 0x6864}, {"sub", 0}}}}});
  // Kept short so that the blocked reads fit several times into the virtual time advanced below.
  config["sdo_timeout_ms"] = 200;
  Start(config);
  // In hexadecimal the code is 0x05040000, the CANopen abort code for an SDO protocol timeout. The
  // panel prints it in decimal.
  const std::string kFailure = "StGetPosition function fail!, ec = 84148224";
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    ui.ClearBoxes();
    sim().ResetCallCounts();
    // No time passes yet, so the ticks counted below all fall into the next call.
    ServoOn(0);
    ui.AdvanceTime(1500);
    // The blocking read takes up much of the 1500 ms, so the check asks only for a least number of
    // refreshes.
    EXPECT_GE(sim().CallCount("ecSlv_GetAlState_A"), 4u) << "the refresh goes on";
    // Several ticks fail in the same way but only the first one raises a box; the tip goes on
    // showing the failure.
    EXPECT_EQ(BoxTexts(ui.Boxes()), (std::vector<std::string>{kFailure}));
    EXPECT_EQ(ui.ToolTip(IDC_F_POSITION), kFailure);
    EXPECT_EQ(ui.ToolTip(IDC_C_POSITION), "") << "the reads that succeed carry no failure";
    EXPECT_EQ(ui.ToolTip(IDC_MOTION_FLAG_WORD).rfind("Operation enabled", 0), 0u);

    // The same read failing for another axis is another failure: it is boxed.
    SelectAxis("04");
    // Cleared after the choice, so a box found below comes from the refresh. Its text names no
    // axis and is the same as before.
    ui.ClearBoxes();
    ui.AdvanceTime(700);
    EXPECT_EQ(BoxTexts(ui.Boxes()), (std::vector<std::string>{kFailure}));

    // The read is still failing at this point, and closing must not have to wait for it to
    // succeed.
    ui.PressEscape();
    EXPECT_TRUE(dlg().IsModalEnded());
  });
}

TEST_F(PanelTest, AnExceptionThroughARefreshBoxDoesNotStopTheRefreshForGood) {
  // Without an input buffer the refresh has a failure to box, which gives the handler below its
  // chance to throw.
  Start(WithDriveFaults({{"no_buffer", "in"}}));
  bool thrown = false;
  ui().OnBox([&](const Box&, ScriptedUi&) -> int {
    // Only the first box throws. Later ones are answered with OK, so the refresh can be seen
    // running to its end.
    if (!thrown) {
      thrown = true;
      throw std::runtime_error("the box went away");
    }
    return IDOK;
  });
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    ui.Click(IDC_SERVO_ON);
    // The exception passes out through the tick to whoever advances the time. Anything the refresh
    // had marked as in progress must be undone on that way out, or later ticks would stay blocked.
    EXPECT_THROW(ui.AdvanceTime(150), std::runtime_error);
    // A marker in the field: without it, an "OP" from before the exception would look like a new
    // refresh.
    dlg().SetDlgItemText(IDC_AXIS_AL_STATE, "stale");
    ui.AdvanceTime(300);
    EXPECT_EQ(ui.Text(IDC_AXIS_AL_STATE), "OP") << "the refresh runs again";
  });
}

TEST_F(PanelTest, ADriveIndexBeyondTheDriveReadsInvalidAxisAndLeavesTheOtherFields) {
  nlohmann::json config = SimHarness::DefaultConfig();
  config["axes"] = {1, 9};  // S = 2, so "09" is drive axis 7
  Start(config);
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    ServoOn(300);
    // Taken while drive axis 1 is enabled, so there is a real value that the invalid axis could
    // overwrite.
    const std::string flag_word = ui.Text(IDC_MOTION_FLAG_WORD);
    // An empty text here would make the later comparison hold without showing anything.
    ASSERT_NE(flag_word, "");
    ui.SelectText(IDC_AXIS_LIST, "09");
    ui.ClearBoxes();
    sim().ResetCallCounts();
    ui.AdvanceTime(300);
    EXPECT_EQ(ui.Text(IDC_AXIS_AL_STATE), "Invalid Axis");
    EXPECT_EQ(ui.Text(IDC_MOTION_FLAG_WORD), flag_word) << "kept, as for an SDK axis";
    EXPECT_TRUE(ui.Boxes().empty());
    // An index beyond the drive is turned away before the bus is touched; even the state of the
    // slave is not asked for.
    for (const char* entry : kBusEntries) EXPECT_EQ(sim().CallCount(entry), 0u) << entry;
  });
}

TEST_F(PanelTest, AnSdkAxisWithoutASlaveReadsInvalidAxis) {
  nlohmann::json config = SimHarness::DefaultConfig();
  // The axis exists but has no slave to take a state from. It gets the same text as a drive index
  // out of range, though it is reached by the SDK's path.
  config["axes"] = {{{"axis", 1}, {"slave", nullptr}}};
  Start(config);
  RunPanel([&](ScriptedUi& ui) {
    // The only axis is already chosen at the start, so the test selects none itself.
    ASSERT_EQ(ui.Text(IDC_AXIS_LIST), "01");
    ui.Click(IDC_SERVO_ON);
    ui.AdvanceTime(250);
    EXPECT_EQ(ui.Text(IDC_AXIS_AL_STATE), "Invalid Axis");
  });
}

TEST_F(PanelTest, TheStatusWordShowsUpperCaseHexDigits) {
  Start();
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    ServoOn(300);
    // Beyond the drive's maximum profile velocity: the internal-limit bit 11 comes on.
    ui.Type(IDC_TARGET_VELOCITY, "2000000");
    ui.Click(IDC_WRITE_AXIS_CONFIG);
    ui.Click(IDC_VELOCITY_MOVE);
    ui.AdvanceTime(300);
    const std::string flags = ui.Text(IDC_MOTION_FLAG_WORD);
    // The match must cover the whole text, so a fifth digit or a lower-case letter fails.
    EXPECT_TRUE(std::regex_match(flags, std::regex("0x[0-9A-F]{4}"))) << flags;
    // Makes sure that the word has a letter at all; digits alone would satisfy the pattern above
    // in either case. Bit 11 counts 8 in its hex digit, and with bit 9 or 10 beside it the digit
    // is A or higher.
    EXPECT_TRUE(std::regex_search(flags.substr(2), std::regex("[A-F]"))) << flags;
    ui.Click(IDC_STOP);
  });
}

// Every handler and the refresh with the drive absent: the exact boxes, in order.
struct FailureTextCase {
  const char* name;
  // The operator's action, run once the panel is up and the boxes from its start are cleared.
  std::function<void(ScriptedUi&)> act;
  // Compared as a whole, so a missing, extra or reordered box fails the case.
  std::vector<std::string> boxes;
};

class FailureTextTest : public PanelTest, public ::testing::WithParamInterface<FailureTextCase> {};

TEST_P(FailureTextTest, NamesTheOperationThatFailedWithItsCode) {
  // With the drive gone it reports no axes of its own. Number 7 is then not refused as too high
  // but passed on as a drive axis, and each operation fails with its own code instead of "Invalid
  // Axis".
  nlohmann::json config = WithoutDrive(SimHarness::DefaultConfig());
  config["axes"] = {{{"axis", 7}, {"slave", 1}}};  // S = 1: "07" is drive axis 6
  Start(config);
  RunPanel([&](ScriptedUi& ui) {
    ASSERT_EQ(ui.Text(IDC_AXIS_LIST), "07");
    ui.ClearBoxes();
    GetParam().act(ui);
    EXPECT_EQ(BoxTexts(ui.Boxes()), GetParam().boxes);
  });
}

// The id is captured by value because the returned function is called long after this one has
// ended.
std::function<void(ScriptedUi&)> Click(int id) {
  return [id](ScriptedUi& ui) { ui.Click(id); };
}

// Follows the name of the operation: "Stop" + kNoOutput reads "Stop function fail!, ec = -700030".
// The servo's text has another form and is written out in its case.
const std::string kNotFound = " function fail!, ec = -700010";
const std::string kNoOutput = " function fail!, ec = -700030";

// Where a case lists several boxes, the handler goes on after a failure: Read asks for the target
// velocity although the speed settings have just failed. A handler that stopped early would show
// only the first box.
INSTANTIATE_TEST_SUITE_P(
    DriveAbsent, FailureTextTest,
    ::testing::Values(
        FailureTextCase{"ServoOn", Click(IDC_SERVO_ON), {"SERVO-ON Fail! err_code = -700010"}},
        FailureTextCase{"ReadAxisConfig",
                        Click(IDC_READ_AXIS_CONFIG),
                        {"GetSpeedEnv" + kNotFound, "GetTargetVelocity" + kNotFound}},
        FailureTextCase{"WriteAxisConfig",
                        Click(IDC_WRITE_AXIS_CONFIG),
                        {"SetSpeedEnv" + kNotFound, "SetTargetVelocity" + kNoOutput}},
        FailureTextCase{"Stop", Click(IDC_STOP), {"Stop" + kNoOutput}},
        FailureTextCase{"RelativeMove", Click(IDC_RELATIVE_MOVE), {"MoveStart" + kNoOutput}},
        FailureTextCase{"AbsoluteMove", Click(IDC_ABSOLUTE_MOVE), {"MoveToStart" + kNoOutput}},
        FailureTextCase{"VelocityMove", Click(IDC_VELOCITY_MOVE), {"VMoveStart" + kNoOutput}},
        FailureTextCase{"EStop", Click(IDC_E_STOP), {"EmgStop" + kNoOutput}},
        FailureTextCase{"HomeMove", Click(IDC_HOME_MOVE), {"HomeMoveStart" + kNoOutput}},
        FailureTextCase{"HomeMethod",
                        [](ScriptedUi& ui) { ui.SelectText(IDC_HOME_METHOD, "-2"); },
                        {"SetHomeMode" + kNotFound}},
        FailureTextCase{
            "ReadHomeConfig", Click(IDC_READ_HOME_CONFIG), {"GetHomeSpeedEnv" + kNotFound}},
        FailureTextCase{
            "WriteHomeConfig", Click(IDC_WRITE_HOME_CONFIG), {"SetHomeSpeedEnv" + kNotFound}},
        FailureTextCase{"AxisChoice",
                        [](ScriptedUi& ui) { ui.SelectText(IDC_AXIS_LIST, "07"); },
                        {"GetSpeedEnv" + kNotFound, "GetTargetVelocity" + kNotFound,
                         "GetHomeSpeedEnv" + kNotFound}},
        FailureTextCase{"RefreshTick",
                        [](ScriptedUi& ui) {
                          // The click raises a failure box of its own, which is cleared so that
                          // only the tick's boxes are compared.
                          ui.Click(IDC_SERVO_ON);
                          ui.ClearBoxes();
                          // One tick's time. Two position reads and two speed reads fail with
                          // equal texts, yet each is boxed, since failures are told apart by read
                          // and not by text.
                          ui.AdvanceTime(100);
                        },
                        {"StGetMotFlag function fail!, ec = -700031", "StGetPosition" + kNotFound,
                         "StGetPosition" + kNotFound, "StGetCurSpeed" + kNotFound,
                         "StGetCurSpeed" + kNotFound}}),
    [](const ::testing::TestParamInfo<FailureTextCase>& param) { return param.param.name; });

}  // namespace
}  // namespace panel_test
