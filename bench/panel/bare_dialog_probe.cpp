// The yardstick for the program's start: a bare Qt dialog with the kinds and number of controls
// of the main dialog (17 labels, 15 edits of which 7 read-only, 2 editable combo boxes, a check
// box, 3 group boxes, 10 push buttons), placed absolutely, with no SDK, no network and no class
// library. Reports its steps and "shown <ns>" (probe_report.h) once the dialog is visible and
// painted, then quits.
// Built a second time as bare_dialog_look_probe, with the program's look: the Windows style and
// the face that stands in for the dialog font (NanumGothic where installed) at the application's
// 9 and the dialog's 8 points, so that the cost of that look can be told from the cost of the
// program.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#ifdef VEXO_BARE_PROGRAM_LOOK
#include <QFontDatabase>
#include <QStyleFactory>
#endif

#include "bench/panel/probe_report.h"

namespace {

void Place(QWidget* widget, int row, int column) {
  widget->setGeometry(10 + column * 110, 10 + row * 28, 100, 24);
}

}  // namespace

int main(int argc, char** argv) {
  probe_report::ThePhases().Mark("process started");
  probe_report::ProbeApplication app(argc, argv);
  probe_report::ThePhases().Mark("toolkit created");
#ifdef VEXO_BARE_PROGRAM_LOOK
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
    QApplication::setStyle(style);
  }
  const QString face = QFontDatabase::hasFamily(QStringLiteral("NanumGothic"))
                           ? QStringLiteral("NanumGothic")
                           : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  QApplication::setFont(QFont(face, 9));
  probe_report::ThePhases().Mark("toolkit set up");
#endif
  QDialog dialog;
#ifdef VEXO_BARE_PROGRAM_LOOK
  dialog.setFont(QFont(face, 8));
#endif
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

  probe_report::ThePhases().Mark("dialog window built");

  long long shown_at = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (dialog.isVisible() && shown_at == 0) shown_at = probe_report::MonotonicNanos();
    if (shown_at == 0 || !app.Painted()) return;
    probe_report::Report(shown_at);
    dialog.reject();
  });
  poll.start(0);
  dialog.exec();
  return 0;
}
