// The yardstick for the program's start: a bare Qt dialog with the kinds and number of controls
// of the main dialog (17 labels, 15 edits of which 7 read-only, 2 editable combo boxes, a check
// box, 3 group boxes, 10 push buttons), placed absolutely, with no SDK, no network and no class
// library. Reports "shown <ns>" on the monotonic clock once the dialog is visible, then quits.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {

long long MonotonicNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void Place(QWidget* widget, int row, int column) {
  widget->setGeometry(10 + column * 110, 10 + row * 28, 100, 24);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle("Bare dialog");
  dialog.resize(800, 560);
  int slot = 0;
  auto next = [&](QWidget* widget) {
    Place(widget, slot / 7, slot % 7);
    ++slot;
  };
  for (int i = 0; i < 3; ++i) {
    auto* group = new QGroupBox(QString("Group %1").arg(i), &dialog);
    group->setGeometry(10 + i * 260, 400, 250, 140);
  }
  for (int i = 0; i < 17; ++i) next(new QLabel(QString("Label %1").arg(i), &dialog));
  for (int i = 0; i < 15; ++i) {
    auto* edit = new QLineEdit(&dialog);
    edit->setReadOnly(i < 7);
    next(edit);
  }
  for (int i = 0; i < 2; ++i) {
    auto* combo = new QComboBox(&dialog);
    combo->setEditable(true);
    combo->addItems({"17", "18", "24", "28", "-1", "-2", "-3", "-4"});
    next(combo);
  }
  next(new QCheckBox(" Check", &dialog));
  for (int i = 0; i < 10; ++i) next(new QPushButton(QString("Button\n%1").arg(i), &dialog));

  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!dialog.isVisible()) return;
    std::printf("shown %lld\n", MonotonicNanos());
    std::fflush(stdout);
    dialog.reject();
  });
  poll.start(0);
  dialog.exec();
  return 0;
}
