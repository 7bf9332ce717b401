// An operator clicking the real widgets of the panel, on the simulated controller running in real
// time: choose drive axis 1, switch the servo on, move it absolutely, watch the fields. Boxes, if
// any come, are answered by the test. The renders of the panel become the README's screenshots.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <functional>

#include "panel/vexo_testappdlg.h"
#include "tests/panel_qt/qt_panel_support.h"

namespace panel_qt_test {
namespace {

void TypeInto(QLineEdit* edit, const QString& text) {
  QTest::mouseDClick(edit, Qt::LeftButton);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

using QtPanelScenario = QtPanelTest;

TEST_F(QtPanelScenario, OperatorEnablesDriveAxisOneAndMovesItAbsolutely) {
  {
    CVexo_TestAppDlg dlg;
    RunModalWithSteps(dlg, [&] {
      QWidget* window = afx::qt::WidgetFor(&dlg);
      ASSERT_NE(window, nullptr);
      ASSERT_TRUE(afx::qt::RenderToPng(&dlg, ArtefactPath("panel.png")));

      QComboBox* axes = Control<QComboBox>(window, IDC_AXIS_LIST);
      ASSERT_NE(axes, nullptr);
      EXPECT_EQ(axes->currentText().toStdString(), "00");
      ChooseItem(axes, QStringLiteral("03"));
      EXPECT_EQ(axes->currentText().toStdString(), "03");

      QCheckBox* servo = Control<QCheckBox>(window, IDC_SERVO_ON);
      ASSERT_NE(servo, nullptr);
      QTest::mouseClick(servo, Qt::LeftButton, {}, QPoint(6, servo->height() / 2));
      EXPECT_TRUE(WaitUntil([&] { return FieldText(window, IDC_AXIS_AL_STATE) == "OP"; }, 10000));
      EXPECT_TRUE(WaitUntil(
          [&] {
            const auto flags =
                std::strtoul(FieldText(window, IDC_MOTION_FLAG_WORD).c_str(), nullptr, 16);
            return (flags & 0x006F) == 0x0027 && servo->isChecked();
          },
          10000))
          << FieldText(window, IDC_MOTION_FLAG_WORD);

      QLineEdit* speed = Control<QLineEdit>(window, IDC_WORK_SPEED);
      ASSERT_NE(speed, nullptr);
      TypeInto(speed, QStringLiteral("20000"));
      QTest::mouseClick(Control<QPushButton>(window, IDC_WRITE_AXIS_CONFIG), Qt::LeftButton);

      QLineEdit* target = Control<QLineEdit>(window, IDC_TARGET_POSITION);
      ASSERT_NE(target, nullptr);
      TypeInto(target, QStringLiteral("30000"));
      QTest::mouseClick(Control<QPushButton>(window, IDC_ABSOLUTE_MOVE), Qt::LeftButton);

      // On its way: the feedback position between start and target.
      EXPECT_TRUE(WaitUntil(
          [&] {
            const int position = std::atoi(FieldText(window, IDC_F_POSITION).c_str());
            return position > 3000 && position < 27000;
          },
          10000))
          << FieldText(window, IDC_F_POSITION);
      EXPECT_TRUE(afx::qt::RenderToPng(&dlg, ArtefactPath("panel_moving.png")));

      EXPECT_TRUE(WaitUntil([&] { return FieldText(window, IDC_F_POSITION) == "30000"; }, 10000))
          << FieldText(window, IDC_F_POSITION);
      EXPECT_EQ(FieldText(window, IDC_C_POSITION), "30000");

      QTest::keyClick(window, Qt::Key_Escape);
    });
  }
  EXPECT_TRUE(boxes_.texts().empty()) << boxes_.texts().front();
}

}  // namespace
}  // namespace panel_qt_test
