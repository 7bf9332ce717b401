// Running a dialog on the Qt back end (offscreen) with steps that play the operator from inside
// its modal loop: each step runs once its condition holds, checked whenever the loop is idle,
// nested loops (boxes, menus, nested dialogs) included. A deadline bounds every run.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/afx/qt/qt_backend.h"
#include "tests/afx/test_dialog.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace afx_test {

// A step returns true once it has acted; false to be tried again later.
using Step = std::function<bool()>;

inline INT_PTR RunWithSteps(CDialog& dialog, std::deque<Step> steps,
                            std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  QTimer driver;
  driver.setInterval(0);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (std::chrono::steady_clock::now() > until) {
      driver.stop();
      ADD_FAILURE() << "the dialog's script did not finish in time; " << steps.size()
                    << " steps left";
      if (auto* modal = QApplication::activeModalWidget()) modal->hide();
      dialog.EndDialog(-99);
      return;
    }
    while (!steps.empty() && steps.front()()) steps.pop_front();
  });
  driver.start();
  const INT_PTR result = dialog.DoModal();
  driver.stop();
  EXPECT_TRUE(steps.empty()) << steps.size() << " steps did not run";
  return result;
}

// The message box open now, if any.
inline QMessageBox* OpenMessageBox() {
  return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// A 32 x 32 icon drawn here, as PNG bytes.
inline std::span<const unsigned char> TestIconPng() {
  static const std::vector<unsigned char> bytes = [] {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(QColor(0, 90, 160));
    painter.drawEllipse(2, 2, 28, 28);
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<unsigned char>(data.begin(), data.end());
  }();
  return bytes;
}

// One Qt back end for the whole test program (Qt allows one application object).
class QtBackendEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);  // never windows on a desktop
    backend_ = afx::qt::MakeQtBackend();
    afx::SetBackend(backend_.get());
    UseTestResources(TestIconPng());
  }
  void TearDown() override {
    afx::SetBackend(static_cast<afx::Backend*>(nullptr));
    backend_.reset();
  }

 private:
  std::unique_ptr<afx::Backend> backend_;
};

inline std::string ArtefactPath(const std::string& name) {
  std::filesystem::create_directories(VEXO_ARTEFACT_DIR);
  return std::string(VEXO_ARTEFACT_DIR) + "/" + name;
}

}  // namespace afx_test
