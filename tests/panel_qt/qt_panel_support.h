// Running the program's dialogs on the Qt back end (offscreen platform in CI) from a test: the
// test's steps run inside the dialog's modal loop, message boxes are answered by the test, and
// renders go to the build's artefact directory.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/afx/qt/qt_backend.h"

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

}  // namespace panel_qt_test
