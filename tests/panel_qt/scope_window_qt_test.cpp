// The Scope as real Qt widgets beside the panel, the simulated controller in real time: the window
// thread held for 2 s (as a blocking SDO read or a box holds it) loses no sample, because the
// samples are taken on the image acquisition's own thread.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <thread>

#include "panel/operator_panel_dlg.h"
#include "tests/panel_qt/qt_panel_support.h"

namespace panel_qt_test {
namespace {

using QtScopeTest = QtPanelTest;

TEST_F(QtScopeTest, TheWindowThreadHeldForTwoSecondsLosesNoSample) {
  COperatorPanelDlg dlg;
  RunModalWithSteps(dlg, [&] {
    QWidget* panel = afx::qt::WidgetFor(&dlg);
    ASSERT_NE(panel, nullptr);
    ChooseItem(Control<QComboBox>(panel, IDC_AXIS_LIST), QStringLiteral("03"));
    dlg.SendMessage(WM_SYSCOMMAND, IDM_SCOPE, 0);
    CScopeWindow* scope = dlg.ScopeWindow();
    ASSERT_NE(scope, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return scope->Samples().Size() >= 10; }, 5000));

    const uint64_t held_from_ms = scope->Samples().Newest().time_ms;
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the window thread held
    ASSERT_TRUE(
        WaitUntil([&] { return scope->Samples().Newest().time_ms > held_from_ms + 2'100; }, 5000));

    const scope::SampleRing& samples = scope->Samples();
    std::size_t in_block = 0;
    std::size_t invalid = 0;
    uint64_t widest_step_ms = 0;
    for (std::size_t i = samples.LowerBound(held_from_ms) + 1; i < samples.Size(); ++i) {
      if (samples.At(i).time_ms > held_from_ms + 2'000) break;
      ++in_block;
      if (!samples.At(i).valid) ++invalid;
      widest_step_ms = std::max(widest_step_ms, samples.At(i).time_ms - samples.At(i - 1).time_ms);
    }
    EXPECT_GE(in_block, 198u) << "a sample or a marked gap for every 10 ms of the block";
    EXPECT_LE(widest_step_ms, 20u);
    // What a loaded machine makes the acquisition's thread miss is marked as a gap and counted;
    // holding the window thread makes none.
    EXPECT_LT(invalid, in_block / 10) << invalid << " of " << in_block;
    EXPECT_EQ(scope->Lost(), 0u);
    QWidget* status = afx::qt::WidgetFor(scope)->findChild<QWidget*>(
        QStringLiteral("ctl_%1").arg(IDC_SCOPE_STATUS));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->property("text").toString().contains(QStringLiteral("gap")))
        << status->property("text").toString().toStdString();
  });
}

}  // namespace
}  // namespace panel_qt_test
