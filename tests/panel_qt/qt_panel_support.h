// Running the program's dialogs on the Qt back end (offscreen platform in CI) from a test: the
// fixtures that set the program up, the test's steps run inside the dialog's modal loop, message
// boxes answered by the test, and renders in the build's artefact directory.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/afx/qt/qt_backend.h"
#include "res/program_resources.h"
#include "sdk/sdk_loader.h"

namespace panel_qt_test {

// The Qt back end, on the offscreen platform unless the environment chooses another.
inline std::unique_ptr<afx::Backend> MakeTestBackend() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return afx::qt::MakeQtBackend();
}

inline std::string ArtefactPath(const std::string& name) {
  return std::string(VEXO_ARTEFACT_DIR) + "/" + name;
}

// The control widget of template entry `index` (labels have no id of their own).
inline QWidget* ControlWidget(const CWnd& dialog, const afx::ControlTemplate& control,
                              std::size_t index) {
  QWidget* window = afx::qt::WidgetFor(&dialog);
  if (window == nullptr) return nullptr;
  const QString name = control.id != IDC_STATIC ? QStringLiteral("ctl_%1").arg(control.id)
                                                : QStringLiteral("static_%1").arg(index);
  return window->findChild<QWidget*>(name);
}

// The control with this id in the dialog window, as the widget kind it is.
template <typename Widget>
Widget* Control(QWidget* window, int id) {
  return window->findChild<Widget*>(QStringLiteral("ctl_%1").arg(id));
}

// The text an edit control shows.
inline std::string FieldText(QWidget* window, int id) {
  QLineEdit* edit = Control<QLineEdit>(window, id);
  return edit != nullptr ? edit->text().toStdString() : std::string("(no field)");
}

// Lets the event loop run (timers fire, the refresh ticks) until `done` or the limit.
inline bool WaitUntil(const std::function<bool()>& done, int limit_ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limit_ms) return false;
    QTest::qWait(20);
  }
  return true;
}

// Opens the drop-down and clicks the item showing `text`, as the operator does.
inline void ChooseItem(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  QTest::qWait(50);
  const QRect item = view->visualRect(view->model()->index(index, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
  QTest::qWait(50);
}

// Answers every message box with its OK button as soon as it is up, and keeps its text.
class BoxAnswerer {
 public:
  BoxAnswerer() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      texts_.push_back(box->text().toStdString());
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      if (ok != nullptr) ok->click();
    });
    timer_.start();
  }
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  QTimer timer_;
  std::vector<std::string> texts_;
};

// Runs dialog.DoModal() with `steps` running inside its loop; the dialog is ended afterwards if
// the steps left it open.
inline INT_PTR RunModalWithSteps(CDialog& dialog, const std::function<void()>& steps) {
  QTimer::singleShot(0, [&] {
    steps();
    if (!dialog.IsModalEnded()) dialog.EndDialog(IDCANCEL);
  });
  return dialog.DoModal();
}

// The program's dialogs on the Qt back end: the program's resources, an application object and the
// back end, for the life of a test.
class QtDialogTest : public ::testing::Test {
 protected:
  QtDialogTest() { afx::UseResources(res::ProgramResources()); }

  CWinApp app_;
  afx::ScopedBackend backend_{MakeTestBackend()};
};

// The panel against the simulated controller in its default form (real-time bus at 1 ms, the
// drive at slave 3): the network is open for the test and closed after it, and every message box
// is answered with OK, its text kept in boxes_.
class QtPanelTest : public QtDialogTest {
 protected:
  void SetUp() override {
    unsetenv("ZERKA_SIM_CONFIG");
    ASSERT_EQ(OpenNetwork(), 1);
  }
  void TearDown() override { CloseNetwork(); }

  BoxAnswerer boxes_;
};

}  // namespace panel_qt_test
