// The program ended from outside its windows: the session's end (WM_QUERYENDSESSION,
// WM_ENDSESSION through the message map) and an end request (a signal's, afx::CloseEveryWindow).
// Every window closes, innermost box first, none opens afterwards, and the application's closing
// work at the session's end runs once, before the message has been answered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/scripted/scripted_ui.h"
#include "tests/afx/test_dialog.h"

namespace afx_test {
namespace {

using afx::scripted::Box;
using afx::scripted::ScriptedUi;

// Records its closing work at the session's end, and what was open when it ran.
class SessionApp : public CWinApp {
 public:
  SessionApp() : CWinApp("Session") {}
  int endings = 0;
  bool every_dialog_ended_then = false;
  void OnSessionEnding() override {
    ++endings;
    every_dialog_ended_then = true;
    for (CDialog* dialog : afx::ModalDialogs()) {
      every_dialog_ended_then = every_dialog_ended_then && dialog->IsModalEnded();
    }
  }
};

// A dialog that refuses to let the session end, through its own message map entry.
class CRefusingDlg : public CDialogEx {
 public:
  CRefusingDlg() : CDialogEx(kNestedDialogId) {}

 protected:
  BOOL OnQueryEndSession() { return FALSE; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRefusingDlg, CDialogEx)
ON_WM_QUERYENDSESSION()
END_MESSAGE_MAP()

struct EndingCase {
  const char* name;
  std::function<void(ScriptedUi&)> end;
  int closing_work;  // how often the application's session-end work ran
};

class EndedFromOutside : public ::testing::TestWithParam<EndingCase> {
 protected:
  void SetUp() override { UseTestResources(); }
  ScriptedUi ui;
  SessionApp app;
  CTestDlg dlg;
};

// The main dialog, a dialog opened from it, and a box over that: the ending comes while the box
// waits for the operator.
TEST_P(EndedFromOutside, EveryWindowClosesInnermostBoxFirstAndNoneOpensAfter) {
  const EndingCase& c = GetParam();
  int endings_when_answered = -1;
  ui.OnBox([&](const Box&, ScriptedUi& operator_ui) {
    EXPECT_TRUE(operator_ui.QueryEndSession()) << "the program agrees to the session's end";
    EXPECT_EQ(app.endings, 0) << "asking is not ending";
    c.end(operator_ui);
    endings_when_answered = app.endings;
    return IDOK;  // the operator's answer, had the box stayed open
  });
  int answer = 0;
  int later_answer = 0;
  INT_PTR later_dialog = 0;
  int nested_opened = 0;
  ui.OnDialog([&](CDialog&, ScriptedUi&) {
    // Only the first nested dialog plays the script: a later one that opened would leave at once.
    if (++nested_opened > 1) return;
    answer = AfxMessageBox("Move on?", MB_OKCANCEL);
    // The handler goes on after its box, as a program's does; what it opens now does not open.
    later_answer = AfxMessageBox("Failed", MB_YESNO);
    CNestedDlg later;
    later_dialog = later.DoModal();
  });
  const INT_PTR result = ui.RunModal(dlg, [&](ScriptedUi& operator_ui) {
    operator_ui.SystemCommand(kOpenNestedCommand);
    EXPECT_TRUE(dlg.IsModalEnded()) << "the outer dialog has ended too";
  });

  EXPECT_EQ(endings_when_answered, c.closing_work) << "done before the message was answered";
  EXPECT_EQ(app.endings, c.closing_work) << "once, though every open dialog got the message";
  if (c.closing_work > 0) {
    EXPECT_TRUE(app.every_dialog_ended_then);
  }
  EXPECT_EQ(answer, IDCANCEL) << "closed as by Escape";
  EXPECT_EQ(later_answer, IDNO);
  EXPECT_EQ(later_dialog, IDCANCEL);
  EXPECT_EQ(nested_opened, 1);
  EXPECT_EQ(ui.Boxes().size(), 1u) << "the later box never showed";
  EXPECT_EQ(ui.DialogsOpened(), (std::vector<std::string>{"Framework Test", "Nested 정보"}));
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"syscommand " + std::to_string(kOpenNestedCommand)}))
      << "ended by the framework, not through OnCancel, which a dialog may refuse";
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndedFromOutside,
    ::testing::Values(
        EndingCase{"LogOff", [](ScriptedUi& ui) { ui.EndSession(TRUE, ENDSESSION_LOGOFF); }, 1},
        EndingCase{"RestartManager",
                   [](ScriptedUi& ui) { ui.EndSession(TRUE, ENDSESSION_CLOSEAPP); }, 1},
        EndingCase{"ShutDown", [](ScriptedUi& ui) { ui.EndSession(TRUE, 0); }, 1},
        EndingCase{"EndRequest", [](ScriptedUi&) { afx::CloseEveryWindow(); }, 0}),
    [](const ::testing::TestParamInfo<EndingCase>& param_info) {
      return std::string(param_info.param.name);
    });

class SessionEndTest : public ::testing::Test {
 protected:
  void SetUp() override { UseTestResources(); }
  ScriptedUi ui;
  SessionApp app;
  CTestDlg dlg;
};

TEST_F(SessionEndTest, ASessionThatGoesOnClosesNothing) {
  ui.RunModal(dlg, [&](ScriptedUi& operator_ui) {
    operator_ui.EndSession(FALSE, ENDSESSION_LOGOFF);
    EXPECT_FALSE(dlg.IsModalEnded());
    EXPECT_EQ(AfxMessageBox("Still here", MB_OK), IDOK);
    operator_ui.Click(kGo);
  });
  EXPECT_EQ(app.endings, 0);
  EXPECT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"go", "OnCancel"}));
}

TEST_F(SessionEndTest, AWindowsOwnMapEntryAnswersTheQuery) {
  CRefusingDlg refusing;
  ui.OnDialog([&](CDialog&, ScriptedUi& operator_ui) {
    EXPECT_FALSE(operator_ui.QueryEndSession()) << "one window refuses";
  });
  ui.RunModal(dlg, [&](ScriptedUi& operator_ui) {
    EXPECT_TRUE(operator_ui.QueryEndSession());
    refusing.DoModal();
  });
  EXPECT_EQ(app.endings, 0);
}

TEST_F(SessionEndTest, ARequestWaitingBeforeTheDialogOpensKeepsItsWindowAway) {
  int checks = 0;
  afx::SetEndRequestCheck([&] { return ++checks == 1; });
  bool initialised = false;
  dlg.on_init = [&] { return initialised = true; };
  EXPECT_EQ(ui.RunModal(dlg, [](ScriptedUi&) {}), IDCANCEL);
  afx::SetEndRequestCheck(nullptr);
  EXPECT_EQ(checks, 1);
  EXPECT_FALSE(initialised);
  EXPECT_TRUE(ui.DialogsOpened().empty());
  EXPECT_TRUE(afx::ClosingEveryWindow());
  EXPECT_EQ(app.endings, 0) << "a request is no session's end";
}

}  // namespace
}  // namespace afx_test
