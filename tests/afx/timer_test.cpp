// Window timers: period, coalescing while busy, ticks inside modal message boxes.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "platform/afx/scripted/scripted_ui.h"
#include "tests/afx/test_dialog.h"

namespace afx_test {
namespace {

using afx::scripted::ScriptedUi;
using Times = std::vector<DWORD>;

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { UseTestResources(); }
  platform::VirtualClock clock;
  platform::ScopedClock clock_scope{clock};
  ScriptedUi ui;  // uses `clock`
  CTestDlg dlg;
};

TEST_F(TimerTest, ScriptedUiRunsOnTheClockInUse) {
  EXPECT_EQ(&ui.Clock(), &clock);
}

TEST_F(TimerTest, TicksEveryPeriodOnlyWhileSet) {
  Times ticks;
  dlg.on_timer = [&](UINT_PTR id) {
    EXPECT_EQ(id, 0u);
    ticks.push_back(timeGetTime());
  };
  ui.RunModal(dlg, [&](ScriptedUi&) {
    ui.AdvanceTime(250);
    EXPECT_TRUE(ticks.empty()) << "no timer yet";
    EXPECT_NE(dlg.SetTimer(0, 100, nullptr), 0u);
    ui.AdvanceTime(350);
    EXPECT_TRUE(dlg.KillTimer(0));
    EXPECT_FALSE(dlg.KillTimer(0));
    ui.AdvanceTime(300);
  });
  EXPECT_EQ(ticks, (Times{350, 450, 550}));
}

// A close request is honoured before the next tick: once the dialog has been told to end, the
// ticks its loop would still dispatch (one may be pending already) no longer reach it.
TEST_F(TimerTest, ADialogThatHasBeenToldToEndTakesNoMoreTicks) {
  Times ticks;
  dlg.on_timer = [&](UINT_PTR) {
    ticks.push_back(timeGetTime());
    if (ticks.size() == 1) Sleep(250);  // a slow tick: the next one is due when it returns
  };
  ui.RunModal(dlg, [&](ScriptedUi&) {
    dlg.SetTimer(0, 100, nullptr);
    ui.AdvanceTime(100);
    ASSERT_EQ(ticks.size(), 1u);
    ui.PressEscape();
    EXPECT_TRUE(dlg.IsModalEnded());
    ui.AdvanceTime(500);
  });
  EXPECT_EQ(ticks, (Times{100}));
}

// A handler that keeps the thread busy (Sleep) sees no tick meanwhile, and the ticks that fell
// due arrive as one.
TEST_F(TimerTest, TicksDueWhileBusyArriveOnce) {
  Times ticks;
  dlg.on_timer = [&](UINT_PTR) {
    ticks.push_back(timeGetTime());
    if (ticks.size() == 1) Sleep(350);
  };
  ui.RunModal(dlg, [&](ScriptedUi&) {
    dlg.SetTimer(0, 100, nullptr);
    ui.AdvanceTime(1000);
  });
  EXPECT_EQ(ticks, (Times{100, 451, 551, 651, 751, 851, 951, 1051, 1151, 1251}));
}

// The operator leaves a box open for 250 ms: the timer that opened it keeps ticking inside the
// box's loop, re-entering its handler.
TEST_F(TimerTest, TicksRunInsideAMessageBoxOpenedByATick) {
  std::vector<std::pair<DWORD, int>> ticks;  // time, nesting depth
  int depth = 0;
  dlg.on_timer = [&](UINT_PTR) {
    ++depth;
    ticks.emplace_back(timeGetTime(), depth);
    if (ticks.size() == 1) AfxMessageBox("first tick", MB_OK);
    --depth;
  };
  ui.OnBox([&](const afx::scripted::Box& box, ScriptedUi&) {
    EXPECT_EQ(box.text, "first tick");
    EXPECT_THROW(ui.Click(kGo), std::logic_error) << "the dialog under a box takes no input";
    ui.AdvanceTime(250);
    return IDOK;
  });
  ui.RunModal(dlg, [&](ScriptedUi&) {
    dlg.SetTimer(0, 100, nullptr);
    ui.AdvanceTime(150);
  });
  EXPECT_EQ(ticks, (std::vector<std::pair<DWORD, int>>{{100, 1}, {200, 2}, {300, 2}, {400, 1}}));
}

std::vector<std::pair<UINT_PTR, DWORD>> g_timer_calls;

// Declared with the procedure type itself, so it has the system's calling convention (__stdcall
// on 32-bit Windows, where a lambda would not convert).
std::remove_pointer_t<TIMERPROC> RecordTimerCall;
void RecordTimerCall(HWND, UINT message, UINT_PTR id, DWORD time) {
  EXPECT_EQ(message, WM_TIMER);
  g_timer_calls.emplace_back(id, time);
}

TEST_F(TimerTest, TimerProcedureGetsTheTickInsteadOfTheWindow) {
  g_timer_calls.clear();
  int window_ticks = 0;
  dlg.on_timer = [&](UINT_PTR) { ++window_ticks; };
  ui.RunModal(dlg, [&](ScriptedUi&) {
    dlg.SetTimer(7, 50, &RecordTimerCall);
    ui.AdvanceTime(100);
  });
  EXPECT_EQ(window_ticks, 0);
  EXPECT_EQ(g_timer_calls, (std::vector<std::pair<UINT_PTR, DWORD>>{{7, 50}, {7, 100}}));
}

TEST_F(TimerTest, TimersDieWithTheWindow) {
  EXPECT_EQ(dlg.SetTimer(0, 100, nullptr), 0u) << "no window, no timer";
  ui.RunModal(dlg, [&](ScriptedUi&) {
    dlg.SetTimer(0, 100, nullptr);
    EXPECT_TRUE(ui.HasTimer(0));
  });
  EXPECT_FALSE(dlg.KillTimer(0));
}

}  // namespace
}  // namespace afx_test
