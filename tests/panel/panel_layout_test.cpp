// The panel as it opens: the axis list for each SDK axis list and drive, the edits, the home-method
// list, the system menu and its About box.
#include <string>
#include <vector>

#include "tests/panel/panel_fixture.h"

namespace panel_test {
namespace {

using Items = std::vector<std::string>;

// One bus and what the panel must make of it. With S SDK axes, the drive's axes 1 to 6 are listed
// as S + 1 to S + 6, whatever numbers the SDK axes have, so gaps and duplicates are both expected
// outcomes.
struct AxisListCase {
  const char* situation;
  bool drive_present;
  std::vector<int> sdk_axes;
  Items items;           // in list order
  std::string selected;  // "" for none
  // SDK axes and drive axes together, counted by entry: two items with the same text count twice.
  int axis_count;
  int drive_axis_count;
};

// PanelTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class AxisListTest : public PanelTest, public ::testing::WithParamInterface<AxisListCase> {};

TEST_P(AxisListTest, ListsSdkAxesThenDriveAxesSortedByText) {
  const AxisListCase& c = GetParam();
  nlohmann::json config = SimHarness::DefaultConfig();
  // Axis numbers without a servo of their own have no slave; the list shows them all the same.
  config["axes"] = nlohmann::json::array();
  // Each entry is an object with a null slave, so the axis number is reported without needing a
  // servo on the bus.
  for (int axis : c.sdk_axes) config["axes"].push_back({{"axis", axis}, {"slave", nullptr}});
  if (!c.drive_present) config = WithoutDrive(config);
  Start(config);

  RunPanel([&](ScriptedUi& ui) {
    EXPECT_EQ(ui.ComboItems(IDC_AXIS_LIST), c.items);
    const int selection = ui.ComboSelection(IDC_AXIS_LIST);
    if (c.selected.empty()) {
      EXPECT_EQ(selection, CB_ERR);
      EXPECT_EQ(ui.Text(IDC_AXIS_LIST), "");
    } else {
      // CB_ERR is negative and would become a huge index in the cast below, so the steps end here
      // if nothing is selected.
      ASSERT_NE(selection, CB_ERR);
      EXPECT_EQ(ui.ComboItems(IDC_AXIS_LIST)[static_cast<size_t>(selection)], c.selected);
    }
    EXPECT_EQ(dlg().m_nAxisCount, c.axis_count);
    EXPECT_EQ(dlg().m_nDriveAxisCount, c.drive_axis_count);
  });
}

// Worked cases: SDK axes 0 to 2 make S = 3, so the drive takes "04" to "09" and "03" is left out.
// SDK axes 5 and 6 make S = 2, so the drive takes "03" to "08" and "05" and "06" appear twice, 2 +
// 6 = 8 items. "100" comes before "11" because '0' sorts before '1' at the second character. The
// selected item is the first after sorting.
INSTANTIATE_TEST_SUITE_P(
    Topologies, AxisListTest,
    ::testing::Values(
        AxisListCase{
            "drive, no SDK axes", true, {}, {"01", "02", "03", "04", "05", "06"}, "01", 6, 6},
        AxisListCase{"drive, SDK axes 1-3",
                     true,
                     {1, 2, 3},
                     {"01", "02", "03", "04", "05", "06", "07", "08", "09"},
                     "01",
                     9,
                     6},
        AxisListCase{"drive, SDK axes 0-2: 00 selected, no 03",
                     true,
                     {0, 1, 2},
                     {"00", "01", "02", "04", "05", "06", "07", "08", "09"},
                     "00",
                     9,
                     6},
        AxisListCase{"no drive, SDK axes 1 and 2", false, {1, 2}, {"01", "02"}, "01", 2, 0},
        AxisListCase{"no drive, SDK axis 7", false, {7}, {"07"}, "07", 1, 0},
        AxisListCase{"drive, SDK axis 100 sorts before 11 (text order, not number order)",
                     true,
                     {11, 100},
                     {"03", "04", "05", "06", "07", "08", "100", "11"},
                     "03",
                     8,
                     6},
        AxisListCase{"drive, SDK axes 5 and 6 share numbers with drive items",
                     true,
                     {5, 6},
                     {"03", "04", "05", "05", "06", "06", "07", "08"},
                     "03",
                     8,
                     6},
        AxisListCase{"no drive, no SDK axes: empty, nothing selected", false, {}, {}, "", 0, 0}));

// Two SDK axes make S = 2, so the drive starts at "03" and "02" belongs to nobody. Other panel
// tests rely on this layout when they select "03" as drive axis 1.
TEST_F(PanelTest, DefaultTopologyListsSdkAxesZeroAndOneThenTheDrive) {
  Start();
  RunPanel([&](ScriptedUi& ui) {
    EXPECT_EQ(ui.ComboItems(IDC_AXIS_LIST),
              (Items{"00", "01", "03", "04", "05", "06", "07", "08"}));
    EXPECT_EQ(ui.Text(IDC_AXIS_LIST), "00");
  });
}

TEST_F(PanelTest, OpensWithZerosInTheEditsAndNoHomeMethodChosen) {
  Start();
  RunPanel([&](ScriptedUi& ui) {
    for (int id : {IDC_WORK_SPEED, IDC_ACCELERATION, IDC_DECELERATION, IDC_TARGET_POSITION,
                   IDC_TARGET_VELOCITY, IDC_HOME_W_SPEED, IDC_HOME_S_SPEED, IDC_HOME_ACC_DEC}) {
      EXPECT_EQ(ui.Text(id), "0") << "edit " << id;
    }
    // Unlike the axis list, this one is not in text order: the positive methods come first, then
    // -1 to -4.
    EXPECT_EQ(ui.ComboItems(IDC_HOME_METHOD),
              (Items{"17", "18", "24", "28", "-1", "-2", "-3", "-4"}));
    EXPECT_EQ(ui.ComboSelection(IDC_HOME_METHOD), CB_ERR);
    // Nothing is refreshed before the servo box is used.
    EXPECT_FALSE(ui.HasTimer(0));
    // Five refresh periods pass; a refresh started too early would have filled the two status
    // fields.
    ui.AdvanceTime(500);
    EXPECT_EQ(ui.Text(IDC_AXIS_AL_STATE), "");
    EXPECT_EQ(ui.Text(IDC_MOTION_FLAG_WORD), "");
    EXPECT_EQ(ui.FocusedControl(), IDC_AXIS_LIST);
  });
  EXPECT_TRUE(ui().Boxes().empty());
}

// The About box is modal, yet the panel's timer must keep running under it. The OnDialog steps
// play the operator in the About box and record what they see; the checks follow once the panel
// has closed.
TEST_F(PanelTest, SystemMenuOpensTheAboutBoxWhileTheRefreshGoesOn) {
  Start();
  std::string about_caption;
  std::string about_button;
  uint32_t refreshes_while_open = 0;
  ui().OnDialog([&](CDialog& /*about*/, ScriptedUi& ui) {
    about_caption = ui.Caption();
    about_button = ui.Text(IDOK);
    const uint32_t before = sim().CallCount("ecSlv_GetAlState_A");
    ui.AdvanceTime(250);
    // The difference of the two counts leaves out the ticks that ran before the About box opened.
    refreshes_while_open = sim().CallCount("ecSlv_GetAlState_A") - before;
    ui.Click(IDOK);
  });
  RunPanel([&](ScriptedUi& ui) {
    const std::vector<CMenu::Item> menu = ui.SystemMenuItems();
    // Guards the access to the last two entries below: the separator and, after it, the About
    // item.
    ASSERT_GE(menu.size(), 2u);
    EXPECT_EQ(menu.back().text, "Vexo_TestApp 정보(&A)...");
    EXPECT_EQ(menu.back().id, static_cast<UINT_PTR>(IDM_ABOUTBOX));
    EXPECT_EQ(menu[menu.size() - 2].flags & MF_SEPARATOR, MF_SEPARATOR);

    SelectAxis("03");
    ServoOn(150);
    // Kept to compare with the field after the About box has closed: the refresh behind the box
    // must leave the same state on display.
    const std::string al_state = ui.Text(IDC_AXIS_AL_STATE);
    ui.SystemCommand(IDM_ABOUTBOX);

    // SystemCommand comes back only after the About box has been closed, so the panel is the one
    // dialog left.
    EXPECT_EQ(ui.OpenDialogCount(), 1);
    EXPECT_EQ(ui.Caption(), "Vexo_TestApp");
    EXPECT_EQ(ui.Text(IDC_AXIS_LIST), "03");
    EXPECT_EQ(ui.Text(IDC_AXIS_AL_STATE), al_state);
  });
  EXPECT_EQ(about_caption, "Vexo_TestApp 정보");
  EXPECT_EQ(about_button, "확인");
  // Ticks every 100 ms of the 250 ms, the time the ticks' own transfers take adding to it.
  EXPECT_GE(refreshes_while_open, 2u);
  EXPECT_TRUE(ui().Boxes().empty());
}

TEST_F(PanelTest, WindowIconsAndTheMinimisedPaintingUseIcon128) {
  Start();
  RunPanel([&](ScriptedUi& ui) {
    const HICON icon = afx::IconHandle(IDR_MAINFRAME);
    // Without this check a failed icon load would pass the comparisons below, null being equal to
    // null.
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(ui.Icon(true), icon);
    EXPECT_EQ(ui.Icon(false), icon);
    EXPECT_EQ(reinterpret_cast<HICON>(dlg().SendMessage(WM_QUERYDRAGICON)), icon);

    ui.Paint();
    EXPECT_TRUE(ui.DrawnIcons().empty()) << "a window that is not minimised paints no icon";

    // The same paint request now takes the minimised branch and draws the icon exactly once.
    ui.SetIconic(true);
    ui.Paint();
    ASSERT_EQ(ui.DrawnIcons().size(), 1u);
    CRect client;
    dlg().GetClientRect(&client);
    // The icon is centred, and the + 1 rounds an odd margin up: with a client width of 159 and an
    // icon of 32, (159 - 32 + 1) / 2 = 64, where plain halving of 127 would give 63.
    EXPECT_EQ(ui.DrawnIcons()[0].x, (client.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2);
    EXPECT_EQ(ui.DrawnIcons()[0].y, (client.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2);
    EXPECT_EQ(ui.DrawnIcons()[0].icon, icon);
    ui.SetIconic(false);
  });
}

TEST_F(PanelTest, EveryControlHasAnAccessibleName) {
  Start();
  RunPanel([&](ScriptedUi& ui) {
    // Walks the ids as one unbroken range, so a control whose id lies outside these two ends is
    // not checked here.
    for (int id = IDC_AXIS_LIST; id <= IDC_WRITE_HOME_CONFIG; ++id) {
      EXPECT_FALSE(ui.AccessibleName(id).empty()) << "control " << id;
    }
    EXPECT_EQ(ui.AccessibleName(IDC_READ_AXIS_CONFIG), "Axis Config Read");
    EXPECT_EQ(ui.AccessibleName(IDC_WRITE_HOME_CONFIG), "Home Config Write");
    EXPECT_EQ(ui.AccessibleName(IDC_MOTION_FLAG_WORD), "Motion Flag Word");
  });
}

// What "Write" takes from the Work Speed edit (on an SDK axis, where it only exchanges). A
// negative speed scans, and then its validation refuses it: the profile velocity is unsigned.
struct ExchangeCase {
  const char* text;
  // True when "Write" goes through without a box. Scanning alone is not enough: "-7" scans and is
  // still refused.
  bool accepted;
  // A text that does not scan leaves the earlier 41, while the refused "-7" has already been
  // stored when the validation rejects it.
  int32_t value;  // the member afterwards
};

// Scanning skips leading blanks, takes a sign and stops at the first character that is no digit,
// so "12a" gives 12. The limits are those of int32_t: 2147483647 is taken, while 2147483648 and
// -2147483649, one past either end, are refused.
TEST_F(PanelTest, WriteTakesIntegersAsCScanningDoesAndPromptsForTheRest) {
  const ExchangeCase cases[] = {
      {"12", true, 12},          {"  -7", false, -7},
      {"12a", true, 12},         {"+2147483647", true, 2147483647},
      {"", false, 41},           {"abc", false, 41},
      {"2147483648", false, 41}, {"-2147483649", false, 41},
  };
  Start();
  RunPanel([&](ScriptedUi& ui) {
    ASSERT_EQ(ui.Text(IDC_AXIS_LIST), "00");
    for (const ExchangeCase& c : cases) {
      // Each case first writes 41 and 1, so that a refused text can be told from an accepted one
      // by what the members still hold, and no case depends on the one before.
      ui.Type(IDC_WORK_SPEED, "41");
      ui.Type(IDC_ACCELERATION, "1");
      ui.Click(IDC_WRITE_AXIS_CONFIG);
      ui.ClearBoxes();
      ui.Type(IDC_WORK_SPEED, c.text);
      ui.Type(IDC_ACCELERATION, "2");
      ui.Click(IDC_WRITE_AXIS_CONFIG);
      EXPECT_EQ(dlg().m_nWorkSpeed, c.value) << "\"" << c.text << "\"";
      // Acceleration is exchanged after the work speed. A refusal there ends the exchange, so the
      // 2 in the edit never reaches the member and the 1 stays.
      EXPECT_EQ(dlg().m_nAcceleration, c.accepted ? 2 : 1) << "the later members with it";
      EXPECT_EQ(ui.Boxes().size(), c.accepted ? 0u : 1u) << "\"" << c.text << "\"";
      // "Read" shows the members as "%d".
      ui.Click(IDC_READ_AXIS_CONFIG);
      // After a refusal this also shows the edit being overwritten: "abc" turns back into "41".
      EXPECT_EQ(ui.Text(IDC_WORK_SPEED), std::to_string(c.value));
    }
  });
}

}  // namespace
}  // namespace panel_test
