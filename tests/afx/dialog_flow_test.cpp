// Dialog life: message map dispatch, keys and close box, the window menu, nested dialogs,
// painting while minimised, names for assistive technology, and the application object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/scripted/scripted_ui.h"
#include "tests/afx/test_dialog.h"

namespace afx_test {
namespace {

using afx::scripted::ScriptedUi;
using Log = std::vector<std::string>;

// The tests drive the dialog through the scripted back end and read back what its handlers wrote
// to dlg.log. When a script returns with the dialog still open, RunModal cancels it, which is why
// some expected logs end in "OnCancel".
class DialogFlowTest : public ::testing::Test {
 protected:
  void SetUp() override { UseTestResources(); }
  ScriptedUi ui;
  CTestDlg dlg;
};

TEST_F(DialogFlowTest, MostDerivedMapWinsAndItsFirstEntryWins) {
  ui.RunModal(dlg, [&](ScriptedUi&) {
    ui.Click(kGo);
    ui.Click(kBaseOnly);
    ui.Click(kEnable);
    ui.Click(kEnable);
    ui.Click(IDC_STATIC);  // a label sends nothing
  });
  // The two clicks on the check box give "on" and then "off", so a click toggles it before the
  // handler runs.
  EXPECT_EQ(dlg.log, (Log{"go", "base only", "enable on", "enable off", "OnCancel"}));
}

struct CloseCase {
  const char* name;
  std::function<void(ScriptedUi&)> act;
  // The value -2 is this table's mark for a dialog that the action leaves open.
  INT_PTR result;
  Log log;
};

class DialogCloseTest : public DialogFlowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(DialogCloseTest, EndsAsTheWindowSystemWould) {
  const CloseCase& c = GetParam();
  dlg.speed = 5;
  const INT_PTR result = ui.RunModal(dlg, [&](ScriptedUi&) {
    c.act(ui);
    EXPECT_EQ(dlg.IsModalEnded(), c.result != -2);
    // The extra click must appear in the log as "base only", which proves that the dialog still
    // handles input after the action.
    if (c.result == -2) ui.Click(kBaseOnly);  // still open: it takes input
  });
  // For -2 there is no result of the action to compare: the dialog ends later, by the cancel at
  // the end of the script.
  if (c.result != -2) {
    EXPECT_EQ(result, c.result);
  }
  EXPECT_EQ(dlg.log, c.log);
}

// The close box arrives as a system command first and reaches OnCancel from there, while Escape
// goes to OnCancel without one.
const auto kSysClose = "syscommand " + std::to_string(SC_CLOSE);
// Enter in an edit or on a check box acts as OK, but on a push button it clicks that button. The
// function at the end turns each case's name into the test's name, so names must be unique and
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, DialogCloseTest,
    ::testing::Values(
        CloseCase{"Escape", [](ScriptedUi& ui) { ui.PressEscape(); }, IDCANCEL, {"OnCancel"}},
        CloseCase{"CloseBox",
                  [](ScriptedUi& ui) { ui.PressCloseBox(); },
                  IDCANCEL,
                  {kSysClose, "OnCancel"}},
        CloseCase{"EnterInEdit", [](ScriptedUi& ui) { ui.PressEnter(kSpeed); }, IDOK, {"OnOK"}},
        CloseCase{
            "EnterOnCheckBox", [](ScriptedUi& ui) { ui.PressEnter(kEnable); }, IDOK, {"OnOK"}},
        CloseCase{"EnterOnButtonClicksIt",
                  [](ScriptedUi& ui) { ui.PressEnter(kGo); },
                  -2,
                  {"go", "base only", "OnCancel"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(DialogFlowTest, WindowMenuHasCloseThenTheAppendedEntryWhichReachesOnSysCommand) {
  // Registered before the outer dialog opens, because the system command below runs the nested
  // dialog to its end before it returns. This script therefore runs inside that call.
  ui.OnDialog([&](CDialog& nested, ScriptedUi&) {
    EXPECT_EQ(nested.GetTemplateId(), kNestedDialogId);
    EXPECT_EQ(ui.Caption(), "Nested 정보");
    EXPECT_EQ(ui.FocusedControl(), IDOK);
    ui.Click(IDOK);
  });
  ui.RunModal(dlg, [&](ScriptedUi&) {
    const auto items = ui.SystemMenuItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, SC_CLOSE);
    // Only the separator bit is compared, so other flags on the entry do not matter.
    EXPECT_EQ(items[1].flags & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(items[2].id, kOpenNestedCommand);
    EXPECT_EQ(items[2].text, "Nested 정보(&A)...");
    ui.Type(kSpeed, "9");
    ui.SystemCommand(kOpenNestedCommand);
    EXPECT_EQ(ui.OpenDialogCount(), 1);
    EXPECT_EQ(ui.Caption(), "Framework Test");
    EXPECT_EQ(ui.FocusedControl(), kSpeed) << "the focus comes back where it was";

    // With TRUE the call resets the menu and returns no menu, so the null pointer here is the
    // expected answer. The separator and the appended entry go, which takes the count from three
    // to one.
    EXPECT_EQ(dlg.GetSystemMenu(TRUE), nullptr);
    EXPECT_EQ(ui.SystemMenuItems().size(), 1u) << "revert restores the default entries";
  });
  EXPECT_EQ(ui.DialogsOpened(), (std::vector<std::string>{"Framework Test", "Nested 정보"}));
  EXPECT_EQ(dlg.log[0], "syscommand " + std::to_string(kOpenNestedCommand));
}

// The time is simulated: AdvanceTime(300) at a period of 100 gives three ticks. The count is still
// 3 at the end, so opening and closing the dialogs adds none.
TEST_F(DialogFlowTest, TimersOfTheOuterDialogTickWhileANestedDialogIsOpen) {
  int ticks = 0;
  dlg.on_timer = [&](UINT_PTR) { ++ticks; };
  ui.OnDialog([&](CDialog&, ScriptedUi&) {
    ui.AdvanceTime(300);
    EXPECT_EQ(ticks, 3);
  });
  ui.RunModal(dlg, [&](ScriptedUi&) {
    // Set inside the script because a timer needs the dialog's window, which does not exist before
    // RunModal.
    dlg.SetTimer(0, 100, nullptr);
    ui.SystemCommand(kOpenNestedCommand);
  });
  EXPECT_EQ(ticks, 3);
}

TEST_F(DialogFlowTest, MinimisedPaintingDrawsTheIconCentredAndOnlyInsideAPaintCycle) {
  ui.RunModal(dlg, [&](ScriptedUi&) {
    ui.Paint();
    EXPECT_TRUE(ui.DrawnIcons().empty()) << "not minimised: the base paints";
    ui.SetIconic(true);
    ui.Paint();
    // 210 x 110 dialog units at 6 x 13 base units: 315 x 179 pixels.
    ASSERT_EQ(ui.DrawnIcons().size(), 1u);
    // The icon is 32 pixels square and the added 1 rounds a half up: (315 - 32 + 1) / 2 is 142
    // across, and (179 - 32 + 1) / 2 is 74 down.
    EXPECT_EQ(ui.DrawnIcons()[0].x, (315 - 32 + 1) / 2);
    EXPECT_EQ(ui.DrawnIcons()[0].y, (179 - 32 + 1) / 2);
    EXPECT_EQ(ui.DrawnIcons()[0].icon, afx::IconHandle(kIconId));
    // This context is created by the script and not by a paint message. DrawIcon still reports
    // success, so a caller cannot tell from its result that nothing was shown.
    CPaintDC outside(&dlg);
    EXPECT_TRUE(outside.DrawIcon(0, 0, dlg.icon));
    EXPECT_EQ(ui.DrawnIcons().size(), 1u) << "drawing outside a paint cycle shows nothing";
  });
}

TEST_F(DialogFlowTest, IconsAndInitialFocusAfterOnInitDialog) {
  ui.RunModal(dlg, [&](ScriptedUi&) {
    EXPECT_NE(ui.Icon(true), nullptr);
    EXPECT_EQ(ui.Icon(true), ui.Icon(false));
    EXPECT_EQ(afx::IconFromHandle(ui.Icon(true))->id, kIconId);
    EXPECT_EQ(ui.FocusedControl(), kSpeed) << "the first control with a tab stop";
  });
}

// A control without a label falls back to its number, as in "id 104". A name set by the program
// replaces that fallback.
TEST_F(DialogFlowTest, AccessibleNamesComeFromLabelsOrTheProgram) {
  ui.RunModal(dlg, [&](ScriptedUi&) {
    EXPECT_EQ(ui.AccessibleName(kSpeed), "Speed");
    EXPECT_EQ(ui.AccessibleName(kDecel), "Decel") << "a shorter label on the same row";
    EXPECT_EQ(ui.AccessibleName(kStatus), "id 104") << "the edit at its left is no label";
    EXPECT_EQ(ui.AccessibleName(kEnable), "Enable");
    EXPECT_EQ(ui.AccessibleName(kGo), "Go Now");
    EXPECT_EQ(ui.AccessibleName(kBaseOnly), "Base");
    dlg.GetDlgItem(kStatus)->SetAccessibleName("Status");
    dlg.GetDlgItem(kStatus)->SetToolTipText("Operation enabled");
    EXPECT_EQ(ui.AccessibleName(kStatus), "Status");
    EXPECT_EQ(ui.ToolTip(kStatus), "Operation enabled");
  });
}

// The script's own calls throw, so a wrong step fails the test at once. The dialog's lookups
// return null instead, both for an unknown id and for a control of another kind, such as an edit
// asked for as a combo box.
TEST_F(DialogFlowTest, ReadOnlyEditsAndMissingControlsRefuseTheOperator) {
  ui.RunModal(dlg, [&](ScriptedUi&) {
    EXPECT_THROW(ui.Type(kStatus, "1"), std::logic_error);
    EXPECT_THROW(ui.Click(999), std::invalid_argument);
    EXPECT_FALSE(ui.Exists(999));
    EXPECT_EQ(dlg.GetDlgItem(999), nullptr);
    EXPECT_EQ(dlg.GetComboBox(kSpeed), nullptr);
    EXPECT_NE(dlg.GetComboBox(kSorted), nullptr);
  });
}

// Covers two causes, an id without a template and no back end at all. The earlier back end is put
// back before the test ends, because the fixture's ui is still alive and expects to be in use.
TEST_F(DialogFlowTest, DialogsThatCannotOpenReturnMinusOne) {
  CDialogEx unknown(4711);
  EXPECT_EQ(ui.RunModal(unknown, [&](ScriptedUi&) { FAIL() << "no loop expected"; }), -1);
  afx::Backend* previous = afx::SetBackend(static_cast<afx::Backend*>(nullptr));
  EXPECT_EQ(dlg.DoModal(), -1);
  afx::SetBackend(previous);
}

// The value given to EndDialog becomes the result even though OnInitDialog goes on to return TRUE.
// The script is not called, and the window is gone afterwards.
TEST_F(DialogFlowTest, EndDialogInsideOnInitDialogNeverRunsALoop) {
  dlg.on_init = [&] {
    dlg.EndDialog(42);
    return TRUE;
  };
  EXPECT_EQ(ui.RunModal(dlg, [&](ScriptedUi&) { FAIL() << "no loop expected"; }), 42);
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

TEST_F(DialogFlowTest, BoxesFromAnywhereAreRecordedInOrderAndAnswered) {
  ui.OnBox([](const afx::scripted::Box& box, ScriptedUi&) {
    // The mask strips the icon bits and leaves the button set: MB_ICONERROR alone masks to MB_OK
    // and is answered with IDOK.
    return (box.type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
  });
  EXPECT_EQ(platform::ShowMessageBox(nullptr, "from the library", "SDK", MB_ICONERROR), IDOK);
  EXPECT_EQ(AfxMessageBox("Sure?", MB_YESNO), IDNO);
  ASSERT_EQ(ui.Boxes().size(), 2u);
  EXPECT_EQ(ui.Boxes()[0].caption, "SDK");
  EXPECT_EQ(ui.Boxes()[0].type, MB_ICONERROR);
  EXPECT_EQ(ui.Boxes()[1].text, "Sure?");
  EXPECT_EQ(ui.Boxes()[1].caption, afx::ApplicationName());
}

// An application that counts its start and end. InitInstance returns what the test chose, and
// ExitInstance returns 7, a value that can be recognised as the result of the whole run.
class CountingApp : public CWinApp {
 public:
  explicit CountingApp(BOOL result) : CWinApp("Counting"), result_(result) {}
  BOOL InitInstance() override {
    ++init_calls;
    CWinApp::InitInstance();
    SetRegistryKey("로컬 키");
    return result_;
  }
  int ExitInstance() override {
    ++exit_calls;
    return 7;
  }
  int init_calls = 0;
  int exit_calls = 0;

 private:
  BOOL result_;
};

TEST_F(DialogFlowTest, RunApplicationRunsInitInstanceOnceThenExitInstance) {
  // Either answer from InitInstance leads to one call of ExitInstance, whose 7 is the result.
  // Constructing the object makes it the current application and destroying it clears that, so
  // each round starts anew.
  for (BOOL init_result : {FALSE, TRUE}) {
    CountingApp app(init_result);
    char name[] = "prog";
    // The switch of a restart by the Restart Manager, as the system passes it.
    char restart[] = "/restart";
    // Laid out like the arguments of main: writable strings and a closing null that the count of 2
    // leaves out.
    char* argv[] = {name, restart, nullptr};
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(afx::RunApplication(2, argv), 7);
    EXPECT_EQ(app.init_calls, 1);
    EXPECT_EQ(app.exit_calls, 1);
    EXPECT_STREQ(app.m_pszRegistryKey, "로컬 키");
    EXPECT_STREQ(afx::ApplicationName(), "Counting");
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST_F(DialogFlowTest, StartUpRegistersARestartWithTheSwitchOnlyWhenTheFlagAsksForIt) {
  struct Registration {
    std::wstring command_line;
    DWORD flags;
  };
  for (const DWORD support : {DWORD{0}, AFX_RESTART_MANAGER_SUPPORT_RESTART}) {
    SCOPED_TRACE("flags " + std::to_string(support));
    std::vector<Registration> registrations;
    // The registrar is replaced for one round and put back afterwards, because the lambda refers
    // to a list that lives only for that round.
    afx::RestartRegistrar previous =
        afx::SetRestartRegistrar([&](const wchar_t* command_line, DWORD flags) {
          // The command line is copied into a wstring, so the check does not depend on how long
          // the caller's pointer stays valid.
          registrations.push_back({command_line, flags});
          return 0L;
        });
    {
      CountingApp app(FALSE);
      // Must be set before RunApplication, as the registration happens during start-up.
      app.m_dwRestartManagerSupportFlags = support;
      char name[] = "prog";
      char* argv[] = {name, nullptr};
      afx::RunApplication(1, argv);
    }
    afx::SetRestartRegistrar(std::move(previous));
    if (support == 0) {
      EXPECT_TRUE(registrations.empty());
    } else {
      ASSERT_EQ(registrations.size(), 1u);
      EXPECT_EQ(registrations[0].command_line, std::wstring(afx::kRestartSwitch));
      EXPECT_EQ(registrations[0].command_line, L"/restart");
      EXPECT_EQ(registrations[0].flags, 0u) << "restart in every case, no recovery";
    }
  }
}

// The dialog object outlives its window here, so the pointer is cleared by the end of the window
// and not by the object's destruction.
TEST_F(DialogFlowTest, TheApplicationForgetsItsMainWindowWhenTheWindowGoes) {
  CountingApp app(FALSE);
  app.m_pMainWnd = &dlg;
  ui.RunModal(dlg, [&](ScriptedUi&) { EXPECT_EQ(app.m_pMainWnd, &dlg); });
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

}  // namespace
}  // namespace afx_test

namespace afx_test {
namespace {

TEST(BackendSeam, BoxesGoThroughTheBackEndWhileOneIsInUseThenBackToThePresenterBefore) {
  std::vector<std::string> recorded;
  // The lambda refers to a local list, so the earlier presenter has to be put back before the test
  // returns.
  auto previous = platform::SetMessageBoxPresenter([&](const platform::MessageBoxRequest& box) {
    recorded.push_back(box.text);
    return IDOK;
  });
  {
    afx::scripted::ScriptedUi ui;
    platform::ShowMessageBox(nullptr, "inside", "t", MB_OK);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "inside");
  }
  // The scripted back end was destroyed with the block above, so this box reaches the lambda
  // again. Only "after" is recorded, because "inside" went to the back end alone.
  platform::ShowMessageBox(nullptr, "after", "t", MB_OK);
  EXPECT_EQ(recorded, (std::vector<std::string>{"after"}));
  platform::SetMessageBoxPresenter(std::move(previous));
}

}  // namespace
}  // namespace afx_test
