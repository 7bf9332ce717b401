// The program itself (the application object, the Qt back end and the resources, as main() runs
// them) with one addition for measuring its start: as soon as the main dialog is shown, the probe
// writes the monotonic clock to standard output as "shown <ns>" and closes the dialog, so the
// program shuts down as it does when the operator presses Escape.
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

#include <unistd.h>

#include "app/vexo_testapp.h"
#include "platform/afx/qt/qt_backend.h"
#include "res/program_resources.h"

namespace {

long long MonotonicNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Waits, event loop by event loop, for the main dialog to be up and visible.
void ReportWhenShown() {
  CDialog* dialog = afx::ActiveDialog();
  QWidget* window = dialog != nullptr ? afx::qt::WidgetFor(dialog) : nullptr;
  if (window == nullptr || !window->isVisible()) {
    QTimer::singleShot(0, &ReportWhenShown);
    return;
  }
  std::printf("shown %lld\n", MonotonicNanos());
  std::fflush(stdout);
  dialog->EndDialog(IDCANCEL);
}

}  // namespace

int main(int argc, char** argv) {
  // Bounded: a probe stuck anywhere (a box nobody answers) ends after a minute.
  alarm(60);
  afx::UseResources(res::ProgramResources());
  afx::SetBackend(afx::qt::MakeQtBackend());
  QTimer::singleShot(0, &ReportWhenShown);
  return afx::RunApplication(argc, argv);
}
