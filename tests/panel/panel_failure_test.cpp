// Failures reach the operator in the operation's own words with the error code, the handler and
// the refresh go on after them, and the refresh never stacks its boxes.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/panel/panel_fixture.h"

namespace panel_test {
namespace {

// The fault takes away the input image that the status word is read from, so that read fails on
// every tick while the position read still answers. The first failure is boxed; the same failure
// on the next tick adds no box, and the field's tip keeps the text for the operator.
TEST_F(PanelTest, MissingInputImageFailsTheStatusWordReadOnEveryTickAndIsBoxedOnce) {
  Start(WithDriveFaults({{"no_buffer", "in"}}));
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    ui.Click(IDC_SERVO_ON);
    ui.AdvanceTime(250);
    // Two ticks fail the same way: one box, and the field's tip carries the failure; the field is
    // rewritten after the box.
    EXPECT_EQ(BoxTexts(ui.Boxes()),
              (std::vector<std::string>{"StGetMotFlag function fail!, ec = -700031"}));
    EXPECT_EQ(ui.ToolTip(IDC_MOTION_FLAG_WORD), "StGetMotFlag function fail!, ec = -700031");
    EXPECT_EQ(ui.Boxes()[0].type, MB_OK);
    // The failed read is shown as a word of zero, and the servo box, ticked by the click above,
    // ends unticked: a drive whose status cannot be read is not displayed as switched on.
    EXPECT_EQ(ui.Text(IDC_MOTION_FLAG_WORD), "0x0000");
    EXPECT_FALSE(ui.IsChecked(IDC_SERVO_ON));
    EXPECT_EQ(ui.Text(IDC_F_POSITION), "0") << "the other reads go on";
  });
}

// Axis 1 of the simulated drive is stuck and never shows the requested mode. Both kinds of move
// must give up with -700300, each under its own function name, instead of waiting for ever.
TEST_F(PanelTest, AMoveFailsWhenTheDriveNeverShowsTheMode) {
  nlohmann::json config = SimHarness::DefaultConfig();
  config["slaves"][3]["drive"]["stuck_axes"] = {1};
  Start(config);
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    ui.Type(IDC_TARGET_POSITION, "1000");
    ui.Click(IDC_RELATIVE_MOVE);
    // An ASSERT inside a lambda leaves only the lambda, here the operator's steps. It keeps
    // Boxes()[0] from being indexed when no box was shown.
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "MoveStart function fail!, ec = -700300");
    ui.Click(IDC_VELOCITY_MOVE);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].text, "VMoveStart function fail!, ec = -700300");
  });
}

TEST_F(PanelTest, AFailedSpeedReadIsFollowedByTheOtherReadsAndTheEditsAreShown) {
  constexpr uint32_t kObjectMissing = 0x06020000;
  // The abort code reaches the operator unchanged but in decimal: 0x06020000 is 6 * 16777216 + 2 *
  // 65536 = 100794368.
  Start(WithDriveFaults(
      {{"sdo_aborts",
        {{{"index", 0x6083}, {"sub", 0}, {"direction", "read"}, {"code", kObjectMissing}}}}}));
  RunPanel([&](ScriptedUi& ui) {
    // Typed before the axis is selected and never written, so the 5 exists only in the edit. The
    // members are shown even after a failed read, which replaces it with 0.
    ui.Type(IDC_ACCELERATION, "5");
    SelectAxis(kDriveAxis1);  // reads the axis settings, then the homing settings
    EXPECT_EQ(BoxTexts(ui.Boxes()),
              (std::vector<std::string>{"GetSpeedEnv function fail!, ec = 100794368"}));
    EXPECT_NE(ui.Text(IDC_WORK_SPEED), "0") << "read before the failing transfer";
    EXPECT_EQ(ui.Text(IDC_ACCELERATION), "0") << "the member, not the typed text";
    EXPECT_EQ(ui.Text(IDC_DECELERATION), "0") << "not read after the failure";
    EXPECT_NE(ui.Text(IDC_HOME_W_SPEED), "0") << "the homing read went on";
  });
}

TEST_F(PanelTest, ServoOnForAnSdkAxisWhoseSlaveIsNotOperationalShowsTheSdkError) {
  nlohmann::json config = SimHarness::DefaultConfig();
  // This slave carries SDK axis 0. It stops at SafeOP, so the SDK itself refuses the servo command
  // with -1031.
  config["slaves"][1]["faults"]["max_state"] = "safeop";
  Start(config);
  RunPanel([&](ScriptedUi& ui) {
    ASSERT_EQ(ui.Text(IDC_AXIS_LIST), "00");
    ui.Click(IDC_SERVO_ON);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "SERVO-ON Fail! err_code = -1031");
    EXPECT_EQ(ui.Boxes()[0].owner, dlg().GetSafeHwnd()) << "the SDK's display, owned by the panel";
    EXPECT_TRUE(ui.HasTimer(0)) << "the refresh starts whatever the outcome";
    ui.AdvanceTime(150);
    EXPECT_EQ(ui.Text(IDC_AXIS_AL_STATE), "SafeOP(Error)") << "it refused Op";
    // The failed switch-on left the box ticked, so this click unticks it and asks for off, which
    // fails with the same code under the other wording.
    ui.Click(IDC_SERVO_ON);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].text, "SERVO-OFF Fail! err_code = -1031");
  });
}

TEST_F(PanelTest, AReadThatKeepsFailingIsBoxedOnceAndNeverStacksRefreshBoxes) {
  constexpr uint32_t kTimeout = 0x05040000;
  Start(WithDriveFaults(
      {{"sdo_aborts",
        {{{"index", 0x6064}, {"sub", 0}, {"direction", "read"}, {"code", kTimeout}}}}}));
  // The box handler and the panel's steps both capture these by reference. The handler goes on the
  // back end that Start() creates, so it can be registered only after Start().
  int deepest = 0;
  uint32_t boxes_answered = 0;
  uint32_t ticks_held_back_at_least = 0;
  // A slow operator: each box stays open for 300 ms, three refresh periods.
  ui().OnBox([&](const Box& /*box*/, ScriptedUi& ui) {
    deepest = std::max(deepest, ui.OpenBoxCount());
    ++boxes_answered;
    // ecSlv_GetAlState_A serves as the tick counter: if its count is unchanged after 300 ms, no
    // refresh ran while the box was open.
    const uint32_t ticks_before = sim().CallCount("ecSlv_GetAlState_A");
    ui.AdvanceTime(300);
    if (sim().CallCount("ecSlv_GetAlState_A") == ticks_before) ++ticks_held_back_at_least;
    return IDOK;
  });
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    // Cleared after the selection, so that the count read below belongs to the refresh that
    // ServoOn(0) starts.
    sim().ResetCallCounts();
    ServoOn(0);
    ui.AdvanceTime(1000);
    EXPECT_EQ(deepest, 1);
    // The failure was boxed once, no tick ran while the box was open, and the ticks after it,
    // failing the same way, went on without a box.
    const uint32_t ticks = sim().CallCount("ecSlv_GetAlState_A");
    // 1000 ms is ten periods of 100 ms. The bound of 5 leaves room for the 300 ms the box holds
    // the ticks back and for the time the transfers take.
    EXPECT_GE(ticks, 5u);
    EXPECT_EQ(boxes_answered, 1u);
    EXPECT_EQ(ticks_held_back_at_least, boxes_answered);
    for (const Box& box : ui.Boxes()) {
      // The abort code in decimal: 0x05040000 is 5 * 16777216 + 4 * 65536 = 84148224.
      EXPECT_EQ(box.text, "StGetPosition function fail!, ec = 84148224");
    }
  });
}

// With two SDK axes the drive's own items are 2 + 1 to 2 + 6, "03" to "08". The SDK's number 9
// lies above them and is taken as drive axis 9 - 2 = 7, one past the six there are, so each
// command must be refused with -700050 before anything is sent.
TEST_F(PanelTest, ADriveIndexBeyondTheDriveNeverReachesIt) {
  nlohmann::json config = SimHarness::DefaultConfig();
  config["axes"] = {1, 9};  // S = 2, so "09" is drive axis 7
  Start(config);
  RunPanel([&](ScriptedUi& ui) {
    ui.SelectText(IDC_AXIS_LIST, "09");
    ASSERT_EQ(dlg().m_nDriveAxisCount, 6);
    // Selecting the axis already reads its settings. Boxes and call counts start afresh here so
    // that the checks below cover the commands alone.
    ui.ClearBoxes();
    sim().ResetCallCounts();
    ui.Type(IDC_TARGET_POSITION, "100");
    ui.Click(IDC_RELATIVE_MOVE);
    ui.Click(IDC_READ_AXIS_CONFIG);
    ui.Click(IDC_SERVO_ON);
    ui.AdvanceTime(250);
    // One click on "Read" gives two boxes, because the target velocity is still tried after the
    // speed settings fail. The refresh during the 250 ms adds none.
    EXPECT_EQ(BoxTexts(ui.Boxes()),
              (std::vector<std::string>{"MoveStart function fail!, ec = -700050",
                                        "GetSpeedEnv function fail!, ec = -700050",
                                        "GetTargetVelocity function fail!, ec = -700050",
                                        "SERVO-ON Fail! err_code = -700050"}));
    for (const char* entry : {"ecSlv_ReadCoeSdo", "ecSlv_WriteCoeSdo", "ecSlv_OutPDO_GetBufPtr",
                              "ecSlv_InPDO_GetBufPtr", "ecSlv_GetAlState_A"}) {
      EXPECT_EQ(sim().CallCount(entry), 0u) << entry;
    }
    EXPECT_EQ(ui.Text(IDC_AXIS_AL_STATE), "Invalid Axis") << "and reads nothing for it";
  });
}

TEST_F(PanelTest, WithNoAxisSelectedNothingIsAddressed) {
  nlohmann::json config = WithoutDrive(SimHarness::DefaultConfig());
  config["axes"] = nlohmann::json::array();
  Start(config);
  RunPanel([&](ScriptedUi& ui) {
    ASSERT_EQ(ui.ComboSelection(IDC_AXIS_LIST), CB_ERR);
    sim().ResetCallCounts();
    for (int id : {IDC_SERVO_ON, IDC_READ_AXIS_CONFIG, IDC_WRITE_AXIS_CONFIG, IDC_STOP,
                   IDC_RELATIVE_MOVE, IDC_ABSOLUTE_MOVE, IDC_VELOCITY_MOVE, IDC_E_STOP,
                   IDC_HOME_MOVE, IDC_READ_HOME_CONFIG, IDC_WRITE_HOME_CONFIG}) {
      ui.Click(id);
    }
    ui.SelectText(IDC_HOME_METHOD, "17");
    ui.AdvanceTime(300);
    EXPECT_TRUE(ui.HasTimer(0));
    EXPECT_TRUE(ui.Boxes().empty());
    // Not even the lookup from axis to slave may run, as there is no axis number to give it. The
    // state field stays empty, unlike the "Invalid Axis" shown for an index out of range.
    for (const char* entry : {"ecmSxCtl_SetSvon", "ecmGn_AxisToSlaveIndex", "ecSlv_GetAlState_A",
                              "ecSlv_ReadCoeSdo", "ecSlv_WriteCoeSdo"}) {
      EXPECT_EQ(sim().CallCount(entry), 0u) << entry;
    }
    EXPECT_EQ(ui.Text(IDC_AXIS_AL_STATE), "");
  });
}

// Drive axis 7 - 1 = 6 is a number the six-axis drive would have, so the answers are the codes for
// a missing drive and not the -700050 of an index out of range: -700030 for stop and homing start,
// -700010 for the homing read and servo-on.
TEST_F(PanelTest, WithoutTheDriveEveryDriveCommandReportsTheDrivesCodes) {
  nlohmann::json config = WithoutDrive(SimHarness::DefaultConfig());
  config["axes"] = {{{"axis", 7}, {"slave", 1}}};  // S = 1: "07" is drive axis 6
  Start(config);
  RunPanel([&](ScriptedUi& ui) {
    ASSERT_EQ(ui.Text(IDC_AXIS_LIST), "07");
    // The panel opens with "07" already selected; boxes from the opening are dropped so that the
    // list below holds one for each click.
    ui.ClearBoxes();
    ui.Click(IDC_STOP);
    ui.Click(IDC_HOME_MOVE);
    ui.Click(IDC_READ_HOME_CONFIG);
    ui.Click(IDC_SERVO_ON);
    EXPECT_EQ(
        BoxTexts(ui.Boxes()),
        (std::vector<std::string>{
            "Stop function fail!, ec = -700030", "HomeMoveStart function fail!, ec = -700030",
            "GetHomeSpeedEnv function fail!, ec = -700010", "SERVO-ON Fail! err_code = -700010"}));
  });
}

}  // namespace
}  // namespace panel_test
