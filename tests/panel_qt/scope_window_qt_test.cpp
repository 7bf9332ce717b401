// The Scope as real Qt widgets beside the panel, the simulated controller in real time: the window
// thread held for 2 s (as a blocking SDO read or a box holds it) loses no sample, because the
// samples are taken on the image acquisition's own thread; and with every SDO read of 0x6064
// timing out, so that each of the panel's refreshes holds the window thread for a second, the
// Scope's samples still come every 10 ms.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <chrono>
#include <thread>

#include "panel/operator_panel_dlg.h"
#include "tests/panel_qt/qt_panel_support.h"
#include "tests/support/environment.h"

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
    // The time window is a drop-down list: no edit part to type into.
    auto* window_box = Control<QComboBox>(afx::qt::WidgetFor(scope), IDC_SCOPE_WINDOW);
    ASSERT_NE(window_box, nullptr);
    EXPECT_FALSE(window_box->isEditable());
    EXPECT_EQ(window_box->currentText(), QStringLiteral("10 s"));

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

class QtScopeSlowReadsTest : public QtDialogTest {
 protected:
  // The default topology in real time, every SDO read of 0x6064 on the drive never answered.
  void SetUp() override {
    test_support::SetEnvironmentVariableTo("ZERKA_SIM_CONFIG", VEXO_SLOW_POSITION_READS_CONFIG);
    ASSERT_EQ(OpenNetwork(), 1);
  }
  void TearDown() override {
    CloseNetwork();
    test_support::RemoveEnvironmentVariable("ZERKA_SIM_CONFIG");
  }

  BoxAnswerer boxes_;
};

TEST_F(QtScopeSlowReadsTest, EachRefreshHoldsTheWindowThreadForASecondAndNoSampleIsLost) {
  COperatorPanelDlg dlg;
  RunModalWithSteps(dlg, [&] {
    QWidget* panel = afx::qt::WidgetFor(&dlg);
    ASSERT_NE(panel, nullptr);
    ChooseItem(Control<QComboBox>(panel, IDC_AXIS_LIST), QStringLiteral("03"));
    dlg.SendMessage(WM_SYSCOMMAND, IDM_SCOPE, 0);
    CScopeWindow* scope = dlg.ScopeWindow();
    ASSERT_NE(scope, nullptr);
    // The servo box starts the panel's refresh, whose read of 0x6064 then waits a second a tick.
    QCheckBox* servo = Control<QCheckBox>(panel, IDC_SERVO_ON);
    ASSERT_NE(servo, nullptr);
    QTest::mouseClick(servo, Qt::LeftButton, {}, QPoint(6, servo->height() / 2));
    ASSERT_TRUE(WaitUntil([&] { return scope->Samples().Size() >= 10; }, 5000));
    const uint64_t from_ms = scope->Samples().Newest().time_ms;
    ASSERT_TRUE(
        WaitUntil([&] { return scope->Samples().Newest().time_ms >= from_ms + 10'000; }, 30'000));

    const scope::SampleRing& samples = scope->Samples();
    uint64_t widest_gap_ms = 0;
    uint64_t last_valid_ms = from_ms;
    std::size_t valid = 0;
    for (std::size_t i = samples.LowerBound(from_ms); i < samples.Size(); ++i) {
      const scope::Sample& sample = samples.At(i);
      if (sample.time_ms > from_ms + 10'000) break;
      if (!sample.valid) continue;
      ++valid;
      widest_gap_ms = std::max(widest_gap_ms, sample.time_ms - last_valid_ms);
      last_valid_ms = sample.time_ms;
    }
    EXPECT_LE(widest_gap_ms, 50u) << "between two samples over 10 s";
    EXPECT_GE(valid, 950u);
    EXPECT_EQ(scope->Lost(), 0u);
  });
  EXPECT_FALSE(boxes_.texts().empty()) << "the refresh told of its failed reads";
}

}  // namespace
}  // namespace panel_qt_test
