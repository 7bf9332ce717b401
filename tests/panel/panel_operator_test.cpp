// An operator at the panel on the simulated controller: enabling a drive axis, writing and reading
// its settings, moving, stopping, homing; an SDK axis; the exchanges of the edits.
#include <cstdlib>
#include <functional>
#include <string>

#include "tests/panel/panel_fixture.h"

namespace panel_test {
namespace {

constexpr const char* kSdkAxis0 = "00";

// Reads the status word back from its text; base 16 accepts the "0x" in front. Text without a
// number, such as an empty field, gives 0.
uint16_t FlagWord(ScriptedUi& ui) {
  return static_cast<uint16_t>(std::strtoul(ui.Text(IDC_MOTION_FLAG_WORD).c_str(), nullptr, 16));
}

// Lets the refresh run until `done` holds, for at most `limit_ms` of virtual time.
bool RunUntil(ScriptedUi& ui, const std::function<bool()>& done, unsigned limit_ms) {
  // The condition is tested before each 100 ms step and once more after the last one: a limit of
  // 300 gives three steps and up to four tests. Conditions may therefore keep state from one call
  // to the next, as the absolute move's does.
  for (unsigned waited = 0; waited < limit_ms; waited += 100) {
    if (done()) return true;
    ui.AdvanceTime(100);
  }
  return done();
}

// Text that is no number, or is empty, reads as 0. Where that would blur the result, the tests
// compare the text itself.
int FieldValue(ScriptedUi& ui, int id) {
  return std::atoi(ui.Text(id).c_str());
}

TEST_F(PanelTest, ServoOnEnablesTheDriveAxisAndTheRefreshShowsIt) {
  Start();
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    ServoOn(300);
    EXPECT_EQ(ui.Text(IDC_AXIS_AL_STATE), "OP");
    EXPECT_EQ(ui.Text(IDC_MOTION_FLAG_WORD).substr(0, 2), "0x");
    // The two characters of "0x" and four hex digits; the width stays the same for small values.
    EXPECT_EQ(ui.Text(IDC_MOTION_FLAG_WORD).size(), 6u);
    // The mask keeps the state bits 0 to 3, 5 and 6. Bits 0, 1, 2 and 5 must be set and bits 3 and
    // 6 clear; the other bits may have any value, so 0x0637 passes too (0x0637 & 0x006F = 0x0027).
    EXPECT_EQ(FlagWord(ui) & 0x006F, 0x0027)
        << "operation enabled: " << ui.Text(IDC_MOTION_FLAG_WORD);
    EXPECT_TRUE(ui.IsChecked(IDC_SERVO_ON));
    // Searching backwards from position 0 can match only at the start, so this checks how the tip
    // begins and leaves the rest of its text free.
    EXPECT_EQ(ui.ToolTip(IDC_MOTION_FLAG_WORD).rfind("Operation enabled", 0), 0u)
        << ui.ToolTip(IDC_MOTION_FLAG_WORD);
    EXPECT_EQ(ui.Text(IDC_MOTION_STATUS), "") << "nothing writes the motion status field";

    ui.Click(IDC_SERVO_ON);  // off
    ui.AdvanceTime(300);
    // Bit 2 is the one that tells operation enabled; the drive may rest in any of the states
    // without it.
    EXPECT_EQ(FlagWord(ui) & 0x0004, 0);
    EXPECT_FALSE(ui.IsChecked(IDC_SERVO_ON));
  });
  // The message is built only when the check fails, so there is a first box to index by then.
  EXPECT_TRUE(ui().Boxes().empty()) << BoxTexts(ui().Boxes())[0];
}

TEST_F(PanelTest, WrittenSettingsReadBackFromTheDrive) {
  Start();
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    // The values differ from one another, so a setting written to or read from the wrong object
    // shows up in the comparison below.
    ui.Type(IDC_WORK_SPEED, "2000");
    ui.Type(IDC_ACCELERATION, "30000");
    ui.Type(IDC_DECELERATION, "40000");
    ui.Type(IDC_TARGET_VELOCITY, "-1500");
    ui.Click(IDC_WRITE_AXIS_CONFIG);
    // The home settings have a Write button of their own; the click above came before these values
    // were typed.
    ui.Type(IDC_HOME_W_SPEED, "700");
    ui.Type(IDC_HOME_S_SPEED, "80");
    ui.Type(IDC_HOME_ACC_DEC, "9000");
    ui.Click(IDC_WRITE_HOME_CONFIG);

    // Another axis shows its own values; coming back reads ours from the drive again.
    SelectAxis("04");
    // Without this check, fields that simply kept their text through both axis changes would pass
    // everything that follows.
    EXPECT_NE(ui.Text(IDC_WORK_SPEED), "2000");
    SelectAxis(kDriveAxis1);
    EXPECT_EQ(ui.Text(IDC_WORK_SPEED), "2000");
    EXPECT_EQ(ui.Text(IDC_ACCELERATION), "30000");
    EXPECT_EQ(ui.Text(IDC_DECELERATION), "40000");
    EXPECT_EQ(ui.Text(IDC_TARGET_VELOCITY), "-1500");
    EXPECT_EQ(ui.Text(IDC_HOME_W_SPEED), "700");
    EXPECT_EQ(ui.Text(IDC_HOME_S_SPEED), "80");
    EXPECT_EQ(ui.Text(IDC_HOME_ACC_DEC), "9000");
  });
  EXPECT_TRUE(ui().Boxes().empty());
}

TEST_F(PanelTest, AbsoluteMoveReachesItsTargetOverTheTicks) {
  Start();
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    ServoOn(300);
    ui.Type(IDC_TARGET_POSITION, "5000");
    ui.Click(IDC_ABSOLUTE_MOVE);

    // The starting point is taken after the click, and the condition below updates it at each
    // poll, so every reading is compared with the one 100 ms before it.
    int previous = FieldValue(ui, IDC_F_POSITION);
    bool moved_between = false;
    // An ASSERT inside the lambda leaves only the lambda. The check for boxes after RunPanel still
    // runs.
    ASSERT_TRUE(RunUntil(
        ui,
        [&] {
          const int now = FieldValue(ui, IDC_F_POSITION);
          EXPECT_GE(now, previous) << "the feedback position goes one way";
          // Both ends are excluded, so a position that jumped from 0 to 5000 between two polls
          // would leave the flag false.
          if (now > 0 && now < 5000) moved_between = true;
          previous = now;
          return ui.Text(IDC_F_POSITION) == "5000";
        },
        5000))
        << "F-Position " << ui.Text(IDC_F_POSITION);
    EXPECT_TRUE(moved_between) << "the refresh shows the move on its way";
    EXPECT_EQ(ui.Text(IDC_C_POSITION), "5000");

    // A relative move then adds its distance.
    ui.Type(IDC_TARGET_POSITION, "-2000");
    // The distance counts from where the first move ended: 5000 - 2000 = 3000. Taken as an
    // absolute target it would end at -2000.
    ui.Click(IDC_RELATIVE_MOVE);
    EXPECT_TRUE(RunUntil(
        ui, [&] { return ui.Text(IDC_F_POSITION) == "3000"; }, 5000))
        << "F-Position " << ui.Text(IDC_F_POSITION);
  });
  EXPECT_TRUE(ui().Boxes().empty());
}

TEST_F(PanelTest, VelocityMoveThenStopLeavesTheAxisEnabled) {
  Start();
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    ServoOn(300);
    ui.Type(IDC_TARGET_VELOCITY, "3000");
    // The typed velocity is written before the move is clicked, and the feedback then has to
    // settle on the same 3000.
    ui.Click(IDC_WRITE_AXIS_CONFIG);
    ui.Click(IDC_VELOCITY_MOVE);
    EXPECT_TRUE(RunUntil(
        ui, [&] { return ui.Text(IDC_F_VELOCITY) == "3000"; }, 3000))
        << "F-Velocity " << ui.Text(IDC_F_VELOCITY);
    EXPECT_GT(FieldValue(ui, IDC_F_POSITION), 0);

    ui.Click(IDC_STOP);
    EXPECT_TRUE(RunUntil(
        ui, [&] { return ui.Text(IDC_F_VELOCITY) == "0"; }, 3000))
        << "F-Velocity " << ui.Text(IDC_F_VELOCITY);
    // A stop ends the motion but not the enabled state, in contrast to the emergency stop in the
    // next test.
    EXPECT_TRUE(ui.IsChecked(IDC_SERVO_ON));
    EXPECT_EQ(FlagWord(ui) & 0x006F, 0x0027) << ui.Text(IDC_MOTION_FLAG_WORD);
  });
  EXPECT_TRUE(ui().Boxes().empty());
}

TEST_F(PanelTest, EmergencyStopDisablesTheAxisAndTheRefreshClearsTheServoBox) {
  Start();
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    ServoOn(300);
    ui.Type(IDC_TARGET_VELOCITY, "3000");
    ui.Click(IDC_WRITE_AXIS_CONFIG);
    ui.Click(IDC_VELOCITY_MOVE);
    // Gives the axis time to pick up speed, so the stop acts on a moving axis.
    ui.AdvanceTime(500);
    // If the box were already clear, the wait after the emergency stop would succeed at once and
    // prove nothing.
    ASSERT_TRUE(ui.IsChecked(IDC_SERVO_ON));

    ui.Click(IDC_E_STOP);
    EXPECT_TRUE(RunUntil(
        ui, [&] { return !ui.IsChecked(IDC_SERVO_ON); }, 3000));
    // Standstill is awaited separately, because the servo box may clear while the axis is still
    // slowing down.
    EXPECT_TRUE(RunUntil(
        ui, [&] { return ui.Text(IDC_F_VELOCITY) == "0"; }, 3000));
    EXPECT_EQ(FlagWord(ui) & 0x0004, 0) << ui.Text(IDC_MOTION_FLAG_WORD);
  });
  EXPECT_TRUE(ui().Boxes().empty());
}

TEST_F(PanelTest, HomingWithMethodMinusOneFromTheList) {
  Start();
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    ServoOn(300);
    ui.SelectText(IDC_HOME_METHOD, "-1");
    // Choosing an item updates the member at once, with its sign, before any button is clicked.
    EXPECT_EQ(dlg().m_nHomeMethod, -1);
    ui.Click(IDC_HOME_MOVE);
    // Homing attained (bit 12) with the target reached (bit 10).
    EXPECT_TRUE(RunUntil(
        ui, [&] { return (FlagWord(ui) & 0x1400) == 0x1400; }, 3000))
        << ui.Text(IDC_MOTION_FLAG_WORD);
  });
  EXPECT_TRUE(ui().Boxes().empty());
}

TEST_F(PanelTest, SdkAxisServoGoesThroughTheSdkAndOtherCommandsDoNothing) {
  Start();
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kSdkAxis0);
    // Choosing the axis may itself reach the controller, so counting starts only here.
    sim().ResetCallCounts();
    ui.Click(IDC_SERVO_ON);
    EXPECT_EQ(sim().CallCount("ecmSxCtl_SetSvon"), 1u);
    ui.AdvanceTime(250);
    EXPECT_EQ(ui.Text(IDC_AXIS_AL_STATE), "OP");
    EXPECT_TRUE(ui.IsChecked(IDC_SERVO_ON)) << "an SDK axis keeps the operator's click";
    // The status word field stays empty for an SDK axis, which is why its servo box has nothing to
    // be refreshed from.
    EXPECT_EQ(ui.Text(IDC_MOTION_FLAG_WORD), "");

    // The second count runs to the end of the test. It therefore also covers the servo entry point
    // during the moves and stops below.
    sim().ResetCallCounts();
    ui.Type(IDC_TARGET_POSITION, "1234");
    for (int id : {IDC_RELATIVE_MOVE, IDC_ABSOLUTE_MOVE, IDC_VELOCITY_MOVE, IDC_STOP, IDC_E_STOP,
                   IDC_HOME_MOVE}) {
      ui.Click(id);
    }
    ui.SelectText(IDC_HOME_METHOD, "24");
    EXPECT_EQ(dlg().m_nHomeMethod, 24) << "the choice is kept for an SDK axis too";
    EXPECT_EQ(dlg().m_nTargetPosition, 1234) << "the moves still take the edits in";
    // These are the ways to a drive axis, by mailbox and by process data; none may be used while
    // an SDK axis is chosen.
    for (const char* entry : {"ecSlv_ReadCoeSdo", "ecSlv_WriteCoeSdo", "ecSlv_OutPDO_GetBufPtr",
                              "ecSlv_InPDO_GetBufPtr"}) {
      EXPECT_EQ(sim().CallCount(entry), 0u) << entry;
    }

    // "Read" shows the members again; "Write" only takes the edits in.
    ui.Type(IDC_WORK_SPEED, "55");
    ui.Click(IDC_WRITE_AXIS_CONFIG);
    EXPECT_EQ(dlg().m_nWorkSpeed, 55);
    // The typed 66 never reaches the member, since no Write follows it. Read then puts the
    // member's 55 over it.
    ui.Type(IDC_WORK_SPEED, "66");
    ui.Click(IDC_READ_AXIS_CONFIG);
    EXPECT_EQ(ui.Text(IDC_WORK_SPEED), "55");
    EXPECT_EQ(sim().CallCount("ecSlv_ReadCoeSdo") + sim().CallCount("ecSlv_WriteCoeSdo"), 0u);

    ui.Click(IDC_SERVO_ON);  // off, through the SDK again
    // Exactly one call since the last reset: the moves, stops and settings in between did not
    // switch the servo.
    EXPECT_EQ(sim().CallCount("ecmSxCtl_SetSvon"), 1u);
  });
  EXPECT_TRUE(ui().Boxes().empty());
}

TEST_F(PanelTest, ReadDiscardsATypedTargetPosition) {
  Start();
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    ui.Type(IDC_TARGET_POSITION, "777");
    ui.Click(IDC_READ_AXIS_CONFIG);
    // Read shows the members and takes no edits in. The member was still 0, so 777 is lost both on
    // screen and in memory.
    EXPECT_EQ(ui.Text(IDC_TARGET_POSITION), "0");
    EXPECT_EQ(dlg().m_nTargetPosition, 0);
  });
  EXPECT_TRUE(ui().Boxes().empty());
}

TEST_F(PanelTest, WriteWithAnEmptyTargetPositionPromptsAndWritesNothing) {
  Start();
  RunPanel([&](ScriptedUi& ui) {
    SelectAxis(kDriveAxis1);
    // Gives the drive a known velocity, which the refused Write below must leave alone.
    ui.Type(IDC_TARGET_VELOCITY, "500");
    ui.Click(IDC_WRITE_AXIS_CONFIG);
    // Makes sure that the single box counted later belongs to the second Write.
    ASSERT_TRUE(ui.Boxes().empty());

    const int32_t home_w_speed_before = dlg().m_nHomeWSpeed;  // as read from the drive
    ui.Type(IDC_WORK_SPEED, "1111");
    ui.Type(IDC_ACCELERATION, "2222");
    ui.Type(IDC_DECELERATION, "3333");
    // The fields are taken in order and the exchange ends at the first one refused. The three
    // before this one reach their members; the velocity and home speed after it do not.
    ui.Type(IDC_TARGET_POSITION, "");
    ui.Type(IDC_TARGET_VELOCITY, "900");
    ui.Type(IDC_HOME_W_SPEED, "44");
    ui.Click(IDC_WRITE_AXIS_CONFIG);

    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Please enter an integer.");
    EXPECT_EQ(dlg().m_nWorkSpeed, 1111);
    EXPECT_EQ(dlg().m_nAcceleration, 2222);
    EXPECT_EQ(dlg().m_nDeceleration, 3333);
    EXPECT_EQ(dlg().m_nTargetPosition, 0);
    // Still the value of the first Write: the 900 stands behind the refused field and was never
    // taken in.
    EXPECT_EQ(dlg().m_nTargetVelocity, 500);
    EXPECT_EQ(dlg().m_nHomeWSpeed, home_w_speed_before);

    // The refused exchange ended the handler: the drive got nothing of the half-taken edits and
    // still holds what the first Write gave it.
    ui.Click(IDC_READ_AXIS_CONFIG);
    // Read fetches the drive's own values over the members, so the 1111 taken in above disappears
    // if it never reached the drive.
    EXPECT_NE(ui.Text(IDC_WORK_SPEED), "1111");
    EXPECT_NE(ui.Text(IDC_ACCELERATION), "2222");
    EXPECT_NE(ui.Text(IDC_DECELERATION), "3333");
    EXPECT_EQ(ui.Text(IDC_TARGET_VELOCITY), "500");
    EXPECT_EQ(ui.Text(IDC_TARGET_POSITION), "0");
  });
}

}  // namespace
}  // namespace panel_test
