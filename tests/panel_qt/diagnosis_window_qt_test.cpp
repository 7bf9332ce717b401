// The Drive Diagnosis window as real Qt widgets beside the panel, on the simulated controller in
// real time: a following error injected on drive axis 1 shows with its code and words in standard
// fields (what screen readers and robots read), the history holds it, and Fault Reset followed by
// the panel's " Servo ON" brings the axis back to operation enabled.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "panel/operator_panel_dlg.h"
#include "tests/panel_qt/qt_panel_support.h"
#include "tests/support/environment.h"

namespace panel_qt_test {
namespace {

// The default topology in real time, with drive axis 1 faulting 2.5 s after the device loaded.
constexpr const char* kConfig = R"({
  "slaves": [
    { "type": "io" }, { "type": "servo" }, { "type": "servo" },
    { "type": "six_axis_drive",
      "drive": { "faults": [ { "axis": 1, "cycle": 2500, "code": "0x8611" } ] } }
  ]
})";

std::string Lines(QWidget* window, int id) {
  auto* lines = Control<QPlainTextEdit>(window, id);
  return lines != nullptr ? lines->toPlainText().toStdString() : std::string("(no field)");
}

class QtDiagnosisTest : public QtDialogTest {
 protected:
  void SetUp() override {
    config_ = std::filesystem::temp_directory_path() /
              ("vexo_diag_qt_" + std::to_string(std::random_device{}()) + ".json");
    std::ofstream(config_) << kConfig;
    test_support::SetEnvironmentVariableTo("ZERKA_SIM_CONFIG", config_.string().c_str());
    ASSERT_EQ(OpenNetwork(), 1);
  }
  void TearDown() override {
    CloseNetwork();
    unsetenv("ZERKA_SIM_CONFIG");
    std::error_code ignored;
    std::filesystem::remove(config_, ignored);
  }

  std::filesystem::path config_;
  BoxAnswerer boxes_;
};

TEST_F(QtDiagnosisTest, AFaultInWordsThenFaultResetAndServoOnBringAxisOneBack) {
  COperatorPanelDlg dlg;
  RunModalWithSteps(dlg, [&] {
    QWidget* panel = afx::qt::WidgetFor(&dlg);
    ASSERT_NE(panel, nullptr);
    ChooseItem(Control<QComboBox>(panel, IDC_AXIS_LIST), QStringLiteral("03"));
    QCheckBox* servo = Control<QCheckBox>(panel, IDC_SERVO_ON);
    ASSERT_NE(servo, nullptr);
    QTest::mouseClick(servo, Qt::LeftButton, {}, QPoint(6, servo->height() / 2));

    dlg.SendMessage(WM_SYSCOMMAND, IDM_DIAGNOSIS, 0);
    ASSERT_NE(dlg.DiagnosisWindow(), nullptr);
    QWidget* window = afx::qt::WidgetFor(dlg.DiagnosisWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Drive Diagnosis")));

    ASSERT_TRUE(
        WaitUntil([&] { return FieldText(window, IDC_DIAG_ERROR_CODE) == "0x8611"; }, 15000))
        << FieldText(window, IDC_DIAG_ERROR_CODE);
    EXPECT_EQ(FieldText(window, IDC_DIAG_ERROR_TEXT), "following error");
    // The history samples on the panel's own 50 ms timer, so it may see the edge a tick after
    // the window's refresh did.
    EXPECT_TRUE(WaitUntil(
        [&] {
          return Lines(window, IDC_DIAG_HISTORY).find("error code 0x8611 following error") !=
                 std::string::npos;
        },
        2000))
        << Lines(window, IDC_DIAG_HISTORY);
    afx::qt::RenderToPng(dlg.DiagnosisWindow(), ArtefactPath("diagnosis.png"));

    auto* reset = Control<QPushButton>(window, IDC_DIAG_FAULT_RESET);
    ASSERT_NE(reset, nullptr);
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil(
        [&] {
          auto* outcome =
              window->findChild<QWidget*>(QStringLiteral("ctl_%1").arg(IDC_DIAG_RESET_OUTCOME));
          return outcome != nullptr &&
                 outcome->property("text").toString().contains(QStringLiteral("fault reset"));
        },
        10000));

    // The panel's " Servo ON" (unticked by the refresh once the axis left operation enabled).
    EXPECT_TRUE(WaitUntil([&] { return !servo->isChecked(); }, 10000));
    QTest::mouseClick(servo, Qt::LeftButton, {}, QPoint(6, servo->height() / 2));
    EXPECT_TRUE(WaitUntil(
        [&] { return FieldText(window, IDC_DIAG_POWER_STATE) == "Operation enabled"; }, 10000))
        << FieldText(window, IDC_DIAG_POWER_STATE);
  });
}

}  // namespace
}  // namespace panel_qt_test
