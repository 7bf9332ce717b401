// Window timers on the Qt back end, in real time: ticks keep coming inside a message box that a
// tick opened (the handler is re-entered), and stop with KillTimer.
#include "tests/afx/qt_test_support.h"

namespace afx_test {
namespace {

::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new QtBackendEnvironment);

TEST(QtTimers, TicksRunInsideABoxOpenedByATickAndStopWhenKilled) {
  CTestDlg dlg;
  int depth = 0;
  int max_depth = 0;
  int ticks = 0;
  dlg.on_timer = [&](UINT_PTR) {
    ++depth;
    ++ticks;
    max_depth = std::max(max_depth, depth);
    if (ticks == 1) AfxMessageBox("tick", MB_OK);
    --depth;
  };
  int ticks_at_kill = 0;
  QElapsedTimer quiet;
  RunWithSteps(dlg, {[&] {
                       dlg.SetTimer(0, 10, nullptr);
                       return true;
                     },
                     [&] {
                       QMessageBox* box = OpenMessageBox();
                       if (box == nullptr || ticks < 4) return false;
                       box->button(QMessageBox::Ok)->click();
                       return true;
                     },
                     [&] {
                       if (depth != 0 || ticks < 6) return false;
                       EXPECT_TRUE(dlg.KillTimer(0));
                       ticks_at_kill = ticks;
                       quiet.start();
                       return true;
                     },
                     [&] {
                       if (quiet.elapsed() < 60) return false;
                       dlg.EndDialog(IDOK);
                       return true;
                     }});
  EXPECT_EQ(max_depth, 2) << "a tick inside the box re-enters the handler";
  EXPECT_EQ(ticks, ticks_at_kill);
}

}  // namespace
}  // namespace afx_test
