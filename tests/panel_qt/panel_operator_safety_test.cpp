// The operator's safety at the real widgets, on the simulated controller running in real time:
// typing over the axis list and scrolling over the lists send nothing, a target set through the
// accessibility interface is the one the move goes to, and a refused target moves nothing.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <cstdlib>
#include <functional>

#include "panel/vexo_testappdlg.h"
#include "tests/panel_qt/qt_panel_support.h"

namespace panel_qt_test {
namespace {

uint16_t FlagWord(QWidget* window) {
  return static_cast<uint16_t>(
      std::strtoul(FieldText(window, IDC_MOTION_FLAG_WORD).c_str(), nullptr, 16));
}

void TypeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

void Wheel(QWidget* widget, int notches) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  for (int i = 0; i < notches; ++i) {
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    QTest::qWait(20);
  }
}

void ClickServo(QCheckBox* servo) {
  QTest::mouseClick(servo, Qt::LeftButton, {}, QPoint(6, servo->height() / 2));
}

using QtPanelOperatorSafety = QtPanelTest;

TEST_F(QtPanelOperatorSafety, TypedAxisWheelAccessibleTargetAndRefusedTarget) {
  {
    CVexo_TestAppDlg dlg;
    RunModalWithSteps(dlg, [&] {
      QWidget* window = afx::qt::WidgetFor(&dlg);
      ASSERT_NE(window, nullptr);
      QComboBox* axes = Control<QComboBox>(window, IDC_AXIS_LIST);
      QComboBox* methods = Control<QComboBox>(window, IDC_HOME_METHOD);
      QCheckBox* servo = Control<QCheckBox>(window, IDC_SERVO_ON);
      ASSERT_TRUE(axes != nullptr && methods != nullptr && servo != nullptr);
      auto* list = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_AXIS_LIST));
      auto* method_list = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_HOME_METHOD));

      // Drive axis 1 chosen, then "04" typed over it: Servo ON goes nowhere.
      ChooseItem(axes, QStringLiteral("03"));
      TypeInto(axes->lineEdit(), QStringLiteral("04"));
      EXPECT_EQ(list->GetCurSel(), CB_ERR);
      ClickServo(servo);
      QTest::qWait(600);
      EXPECT_EQ(FieldText(window, IDC_AXIS_AL_STATE), "") << "the refresh shows no axis";

      // Scrolling over both lists, unfocused and focused, chooses nothing.
      Wheel(axes, 5);
      Wheel(methods, 5);
      methods->setFocus();
      Wheel(methods, 5);
      EXPECT_EQ(list->GetCurSel(), CB_ERR);
      EXPECT_EQ(method_list->GetCurSel(), CB_ERR);
      EXPECT_EQ(methods->currentIndex(), -1);
      QTest::qWait(300);
      EXPECT_EQ(FieldText(window, IDC_AXIS_AL_STATE), "");

      // Neither drive axis 1 nor 2 was switched on.
      for (const char* item : {"03", "04"}) {
        ChooseItem(axes, QString::fromLatin1(item));
        EXPECT_TRUE(WaitUntil([&] { return FieldText(window, IDC_AXIS_AL_STATE) == "OP"; }, 5000));
        QTest::qWait(300);
        EXPECT_EQ(FlagWord(window) & 0x0004, 0)
            << item << ": " << FieldText(window, IDC_MOTION_FLAG_WORD);
      }

      // Drive axis 1 on; a target set through the accessibility interface is the one moved to.
      ChooseItem(axes, QStringLiteral("03"));
      ClickServo(servo);
      EXPECT_TRUE(WaitUntil([&] { return (FlagWord(window) & 0x006F) == 0x0027; }, 10000))
          << FieldText(window, IDC_MOTION_FLAG_WORD);
      TypeInto(Control<QLineEdit>(window, IDC_WORK_SPEED), QStringLiteral("30000"));
      QTest::mouseClick(Control<QPushButton>(window, IDC_WRITE_AXIS_CONFIG), Qt::LeftButton);
      QAccessibleInterface* target =
          QAccessible::queryAccessibleInterface(Control<QLineEdit>(window, IDC_TARGET_POSITION));
      ASSERT_NE(target, nullptr);
      EXPECT_EQ(target->text(QAccessible::Name), QStringLiteral("Target Position"));
      target->setText(QAccessible::Value, QStringLiteral("23000"));
      QTest::mouseClick(Control<QPushButton>(window, IDC_ABSOLUTE_MOVE), Qt::LeftButton);
      EXPECT_TRUE(WaitUntil([&] { return FieldText(window, IDC_F_POSITION) == "23000"; }, 10000))
          << FieldText(window, IDC_F_POSITION);

      // A target that is no integer: the prompt, and no move.
      TypeInto(Control<QLineEdit>(window, IDC_TARGET_POSITION), QStringLiteral("abc"));
      QTest::mouseClick(Control<QPushButton>(window, IDC_ABSOLUTE_MOVE), Qt::LeftButton);
      QTest::qWait(1000);
      EXPECT_EQ(FieldText(window, IDC_C_POSITION), "23000");
      EXPECT_EQ(FieldText(window, IDC_F_POSITION), "23000");

      QTest::keyClick(window, Qt::Key_Escape);
    });
  }
  EXPECT_EQ(boxes_.texts(), (std::vector<std::string>{"Please enter an integer."}));
}

}  // namespace
}  // namespace panel_qt_test
