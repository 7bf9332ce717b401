// Data exchange of ints between edits and members.
#include <gtest/gtest.h>

#include "platform/afx/scripted/scripted_ui.h"
#include "tests/afx/test_dialog.h"

namespace afx_test {
namespace {

using afx::scripted::ScriptedUi;

// The scripts run inside RunModal, while the dialog is open, because that is when its edits can be
// typed into and read; what the exchange left in the members is checked after RunModal returns.
// The back end is declared before the dialog, so the dialog is destroyed first.
class DdxTest : public ::testing::Test {
 protected:
  void SetUp() override { UseTestResources(); }
  ScriptedUi ui;
  CTestDlg dlg;
};

// The texts are read without any click or explicit UpdateData, so they come from the exchange done
// while the dialog opens. Decel is not set here and shows the 0 it starts with.
TEST_F(DdxTest, MembersGoOutAsDecimalText) {
  dlg.speed = -1000;
  dlg.accel = 2147483647;
  ui.RunModal(dlg, [&](ScriptedUi&) {
    EXPECT_EQ(ui.Text(kSpeed), "-1000");
    EXPECT_EQ(ui.Text(kAccel), "2147483647");
    EXPECT_EQ(ui.Text(kDecel), "0");
  });
}

struct InCase {
  const char* text;
  bool converts;
  int value;  // when it converts
};

class DdxInTest : public DdxTest, public ::testing::WithParamInterface<InCase> {};

// The middle of three exchanged edits gets the text; the first and last hold good numbers.
TEST_P(DdxInTest, ScansLikePercentDOrRefusesAndStops) {
  const InCase c = GetParam();
  // The starting values differ from the typed 10 and 30, so a member that was written can be told
  // from one left alone.
  dlg.speed = 1;
  dlg.accel = 2;
  dlg.decel = 3;
  BOOL ok = TRUE;
  HWND dialog_window = nullptr;
  ui.RunModal(dlg, [&](ScriptedUi&) {
    // Kept for the check of the box's owner below, since the window is gone once RunModal returns.
    dialog_window = dlg.GetSafeHwnd();
    ui.Type(kSpeed, "10");
    ui.Type(kAccel, c.text);
    ui.Type(kDecel, "30");
    ui.Click(kEnable);  // the focus elsewhere, so that a failure visibly moves it
    ok = dlg.UpdateData(TRUE);
    if (!c.converts) {
      EXPECT_EQ(ui.FocusedControl(), kAccel);
    }
  });
  // A script that returns with the dialog still open has it cancelled, not confirmed, so no second
  // exchange changes the members before these checks.
  EXPECT_EQ(dlg.speed, 10);  // exchanged before the failing edit
  if (c.converts) {
    EXPECT_TRUE(ok);
    EXPECT_EQ(dlg.accel, c.value);
    EXPECT_EQ(dlg.decel, 30);
    EXPECT_TRUE(ui.Boxes().empty());
  } else {
    EXPECT_FALSE(ok);
    EXPECT_EQ(dlg.accel, 2);
    EXPECT_EQ(dlg.decel, 3);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Please enter an integer.");
    EXPECT_EQ(ui.Boxes()[0].type, MB_ICONEXCLAMATION);
    EXPECT_EQ(ui.Boxes()[0].caption, afx::ApplicationName());
    EXPECT_NE(dialog_window, nullptr);
    EXPECT_EQ(ui.Boxes()[0].owner, dialog_window);
  }
}

// Leading white space is skipped and scanning stops at the first character that is no decimal
// digit, so "12a" gives 12 and "0x1F" gives 0. A sign needs a digit right after it. One past
// either end of the int range is refused rather than wrapped. The smallest int is written as a
// difference because 2147483648 by itself does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Texts, DdxInTest,
    ::testing::Values(InCase{"12", true, 12}, InCase{"  -7", true, -7},
                      InCase{"\t+5 apples", true, 5}, InCase{"12a", true, 12},
                      InCase{"0x1F", true, 0}, InCase{"2147483647", true, 2147483647},
                      InCase{"-2147483648", true, -2147483647 - 1}, InCase{"", false, 0},
                      InCase{"   ", false, 0}, InCase{"abc", false, 0}, InCase{"-", false, 0},
                      InCase{"+ 5", false, 0}, InCase{"2147483648", false, 0},
                      InCase{"-2147483649", false, 0}, InCase{"99999999999999999999", false, 0}));

// The test dialog with validations after two of its exchanges: Accel 0 to 100 as an int, Decel 1
// to 50 as an unsigned int.
class CRangeDlg : public CTestDlg {
 protected:
  // Calls CTestBaseDlg directly, past CTestDlg, and does the three exchanges itself, so that each
  // validation can follow the exchange of its own field. A validation works on the member just
  // stored and puts the focus on the control exchanged last, so moving one changes which field is
  // blamed.
  void DoDataExchange(CDataExchange* dx) override {
    CTestBaseDlg::DoDataExchange(dx);
    DDX_Text(dx, kSpeed, speed);
    DDX_Text(dx, kAccel, accel);
    DDV_MinMaxInt(dx, accel, 0, 100);
    DDX_Text(dx, kDecel, decel);
    DDV_MinMaxUInt(dx, static_cast<UINT>(decel), 1, 50);
  }
};

struct RangeCase {
  const char* accel;
  const char* decel;
  const char* box;  // "" when the exchange goes through
  // Read only when a box is expected; the passing cases put 0 here.
  int focused;
};

class DdvTest : public ::testing::TestWithParam<RangeCase> {
 protected:
  void SetUp() override { UseTestResources(); }
  ScriptedUi ui;
  CRangeDlg dlg;
};

TEST_P(DdvTest, NamesTheFieldAndTheRangeAndStopsTheExchange) {
  const RangeCase& c = GetParam();
  dlg.accel = 7;
  dlg.decel = 8;
  BOOL ok = TRUE;
  ui.RunModal(dlg, [&](ScriptedUi&) {
    ui.Type(kAccel, c.accel);
    ui.Type(kDecel, c.decel);
    ui.Click(kEnable);
    ok = dlg.UpdateData(TRUE);
    if (c.box[0] != '\0') {
      EXPECT_EQ(ui.FocusedControl(), c.focused);
    }
  });
  if (c.box[0] == '\0') {
    EXPECT_TRUE(ok);
    EXPECT_TRUE(ui.Boxes().empty());
    return;
  }
  EXPECT_FALSE(ok);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, c.box);
  EXPECT_EQ(ui.Boxes()[0].type, MB_ICONEXCLAMATION);
  // Decel is checked only for a refusal at Accel. When Decel itself is refused, DDX_Text has
  // already stored the typed number before the range check sees it.
  if (c.focused == kAccel) {
    EXPECT_EQ(dlg.decel, 8) << "the exchange ends at the refused field";
  }
}

// Both ends of a range belong to it: 0 and 100 pass for Accel, 1 and 50 for Decel.
INSTANTIATE_TEST_SUITE_P(
    Ranges, DdvTest,
    ::testing::Values(RangeCase{"0", "1", "", 0}, RangeCase{"100", "50", "", 0},
                      RangeCase{"-5", "10", "Accel: -5 is outside 0 to 100.", kAccel},
                      RangeCase{"101", "10", "Accel: 101 is outside 0 to 100.", kAccel},
                      RangeCase{"5", "51", "Decel: 51 is outside 1 to 50.", kDecel},
                      RangeCase{"5", "0", "Decel: 0 is outside 1 to 50.", kDecel},
                      // An unsigned member holds a negative text as a huge number.
                      RangeCase{"5", "-1", "Decel: 4294967295 is outside 1 to 50.", kDecel}));

// The -9 lies outside 0 to 100 and is still shown without a box, as ranges are checked only on the
// way in.
TEST_F(DdxTest, ValidationsLeaveMembersGoingOutAlone) {
  CRangeDlg range;
  range.accel = -9;
  ui.RunModal(range, [&](ScriptedUi&) { EXPECT_EQ(ui.Text(kAccel), "-9"); });
  EXPECT_TRUE(ui.Boxes().empty());
}

// The first Enter meets "x", shows one box and leaves the dialog open; the second finds 45, stores
// it and ends with IDOK.
TEST_F(DdxTest, EnterInAnEditEndsTheDialogOnlyAfterAGoodExchange) {
  const INT_PTR result = ui.RunModal(dlg, [&](ScriptedUi&) {
    ui.Type(kSpeed, "x");
    ui.PressEnter(kSpeed);
    EXPECT_EQ(ui.OpenDialogCount(), 1) << "a refused text keeps the dialog open";
    EXPECT_EQ(ui.Boxes().size(), 1u);
    ui.Type(kSpeed, "45");
    ui.PressEnter(kSpeed);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.speed, 45);
}

}  // namespace
}  // namespace afx_test
